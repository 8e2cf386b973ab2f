// The Qt widgets library: a dialog class's meta-object, which needs no display.
#include <controls/VkEditDlg.h>
// The headers that gather the controls by unit, which a consumer may include.
#include <controls/VkExtCtrls.h>
#include <controls/VkStdCtrls.h>

#include <string>

std::string UseControls() {
  return std::string("controls: ") + tillvox::TVkIntDlg::staticMetaObject.className();
}
