// A combo box with a style, a case rule for its edit field, sorted items and
// a background colour; the labelled combo box (VkComboBox.h) builds on it.
#pragma once

#include <QComboBox>
#include <cstdint>

#include "controls/VkTypes.h"

namespace tillvox {

enum TComboBoxStyle : uint8_t {
  csDropDown,      // edit field with a drop-down list
  csSimple,        // edit field; Qt has no always-open list, so it drops down as well
  csDropDownList,  // drop-down list without free text
};

// The object associated with a combo-box item: a small integer, 0 for none.
using TItemObject = std::intptr_t;

class TVkCustomComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TVkCustomComboBox(QWidget* parent = nullptr);

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  // Case rule of the edit field: converts its text and what is typed later.
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  // Keeps the items in alphabetical order without regard to letter case.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // Background colour (a Windows colour value); setting it stops following the parent's.
  TGraphicsColor Color() const { return color_.Value(); }
  void SetColor(TGraphicsColor color) { color_.Set(color); }
  bool ParentColor() const { return color_.ParentColor(); }

  // Appends the item with its object, or inserts it at its place when Sorted.
  virtual void AddItem(const QString& item, TItemObject object);

  TKeyEvent OnKeyDown;

 protected:
  // Key handling: OnKeyDown, then the combo box's own processing. In the
  // simple style Tab, Enter and Escape skip the combo box's processing: only
  // OnKeyDown sees them, and the key goes on to the window (focus change,
  // default and cancel buttons).
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ApplyEditRules();
  bool SkipsOwnKeyHandling(const QKeyEvent& e) const;
  // Calls OnKeyDown; returns the key as the handler left it.
  int DoKeyDown(const QKeyEvent& e);

  TControlColor color_{this, {QPalette::Base, QPalette::Button}};
  TComboBoxStyle style_ = csDropDown;
  TEditCharCase charCase_ = ecNormal;
  bool sorted_ = false;
};

}  // namespace tillvox
