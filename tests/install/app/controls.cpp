// The Qt widgets library: a dialog class's meta-object, which needs no display.
#include <controls/VkEditDlg.h>

#include <string>

std::string UseControls() {
  return std::string("controls: ") + tillvox::TVkIntDlg::staticMetaObject.className();
}
