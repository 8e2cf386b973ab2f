// The standard controls, for code that includes them as one unit: the label
// (VkLabel.h), the combo box (VkCustomComboBox.h) and the labelled combo box
// (VkComboBox.h).
#pragma once

#include "controls/VkComboBox.h"
#include "controls/VkCustomComboBox.h"
#include "controls/VkLabel.h"
