// A panel that behaves as a hyperlink.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "controls/VkCustomPanel.h"
#include "controls/VkTypes.h"

namespace tillvox {

enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized, wsFullScreen };

// A panel that behaves like a hyperlink: normal font and colour, a hot font
// and colour while the mouse pointer is over it, and a click opens its URL
// with the desktop's handler.
class TVkLinkPanel : public TVkCustomPanel {
  Q_OBJECT

 public:
  // Opens a URL with its registered application; the answer is ignored.
  using TUrlOpener = std::function<void(const QString& url)>;

  explicit TVkLinkPanel(QWidget* parent = nullptr);

  TGraphicsColor NormalColor() const { return normalColor_; }
  void SetNormalColor(TGraphicsColor color);
  TGraphicsColor HotColor() const { return hotColor_; }
  void SetHotColor(TGraphicsColor color);
  TVkFont NormalFont() const { return normalFont_; }
  void SetNormalFont(const TVkFont& font);
  TVkFont HotFont() const { return hotFont_; }
  void SetHotFont(const TVkFont& font);
  QString URL() const { return url_; }
  void SetURL(const QString& url) { url_ = url; }
  // Kept with the panel; opening the URL does not use it.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state) { windowState_ = state; }
  bool Hot() const { return hot_; }

  // Replaces the process-wide URL opener (QDesktopServices::openUrl on a text
  // read as the user would type it); an empty one puts the default back.
  // Returns the previous opener.
  static TUrlOpener SetUrlOpener(TUrlOpener opener);

  // OnClick first, then the URL is opened when there is one.
  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  void ParentColorChanged() override;
  void ParentFontChanged() override;

 private:
  void UpdateAppearance();

  bool hot_ = false;
  TGraphicsColor normalColor_ = clBtnFace;
  TGraphicsColor hotColor_ = clBtnFace;
  TVkFont normalFont_;
  TVkFont hotFont_;
  QString url_;
  TWindowState windowState_ = wsMaximized;
};

}  // namespace tillvox
