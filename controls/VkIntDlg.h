// A modal dialog that asks for one whole number within bounds.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "controls/VkCustomEditDlg.h"
#include "platform/ResourceString.h"

namespace tillvox {

// Named as the catalogues know them, after the unit of the edit dialogs.
namespace vkeditdlg {
extern TResourceString SMinIntError;  // "Não é permitido valor menor que %d."
extern TResourceString SMaxIntError;  // "Não é permitido valor maior que %d."
}  // namespace vkeditdlg

// Asks for one whole number and can refuse numbers outside a lower and an
// upper bound.
class TVkIntDlg : public TVkCustomEditDlg {
  Q_OBJECT

 public:
  explicit TVkIntDlg(QObject* owner = nullptr);

  // After a refused number Value holds that number until a later OK.
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }
  int32_t MinValue() const { return minValue_; }
  void SetMinValue(int32_t value) { minValue_ = value; }
  int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(int32_t value) { maxValue_ = value; }
  bool CheckMin() const { return checkMin_; }
  void SetCheckMin(bool check) { checkMin_ = check; }
  bool CheckMax() const { return checkMax_; }
  void SetCheckMax(bool check) { checkMax_ = check; }

  // The whole use in one call. The bounds are checked when minimum and
  // maximum differ; the value is written back only when the user confirmed.
  static bool InputValue(const QString& title, const QString& caption, int32_t minimum,
                         int32_t maximum, int32_t& value);
  // Any 32-bit signed number.
  static bool InputValue(const QString& title, const QString& caption, int32_t& value);
  // 0 to 65535.
  static bool InputValue(const QString& title, const QString& caption, uint16_t& value);

 protected:
  // Rewrites the text in plain decimal when it is a whole number.
  void EditExit(QObject* sender) override;
  // On OK: converts the text and checks the bounds.
  void FormCloseQuery(QObject* sender, bool& canClose) override;
  void FormShow(QObject* sender) override;

 private:
  bool checkMin_ = false;
  bool checkMax_ = false;
  int32_t value_ = 0;
  int32_t minValue_ = 0;
  int32_t maxValue_ = 0;
};

}  // namespace tillvox
