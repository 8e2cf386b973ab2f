// A panel with mouse-enter and mouse-leave hooks and accelerator handling;
// the link panel (VkLinkPanel.h) builds on it.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "controls/VkControlInput.h"
#include "controls/VkTypes.h"

namespace tillvox {

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// A panel: background colour, caption drawn with an alignment inside an
// outer bevel, a border and an inner bevel.
//
// Qt events that stand for the desktop's notifications:
//   mouse enter and leave         Enter / Leave
//   click                         left button released over the panel
//   accelerator of the caption    window shortcuts (see TAccelerator)
//   parent colour and font        PaletteChange / FontChange while the
//                                 panel follows its parent's
class TVkCustomPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TVkCustomPanel(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment alignment);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut bevel);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  // Background colour; setting it stops following the parent's.
  TGraphicsColor Color() const { return color_.Value(); }
  void SetColor(TGraphicsColor color);
  bool ParentColor() const { return color_.ParentColor(); }
  // Caption font and colour; setting them stops following the parent's font.
  TVkFont Font() const { return FontOf(this); }
  void SetFont(const TVkFont& font);
  bool ParentFont() const { return tillvox::ParentFont(this); }

  // Raises OnClick.
  virtual void Click();
  // Raise OnMouseEnter and OnMouseLeave.
  virtual void MouseEnter();
  virtual void MouseLeave();

  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  // The accelerator of the caption was pressed (with any modifier): an
  // enabled, visible panel clicks itself.
  virtual bool DialogChar(QChar key);
  // The parent's colour or font reached the panel while it follows them.
  virtual void ParentColorChanged() {}
  virtual void ParentFontChanged() {}

  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  TControlColor color_{this, {QPalette::Window}};
  TAccelerator accelerator_;
  QString caption_;
  Qt::Alignment alignment_ = Qt::AlignCenter;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TClickTracker click_;
  // Set while the panel changes its own palette or font, which are not the
  // parent's changes.
  bool ownChange_ = false;
};

}  // namespace tillvox
