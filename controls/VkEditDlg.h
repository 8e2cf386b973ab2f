// The modal single-field input dialogs, for code that includes them as one
// unit: the base that builds the window (VkCustomEditDlg.h) and the integer
// dialog on it (VkIntDlg.h).
#pragma once

#include "controls/VkCustomEditDlg.h"
#include "controls/VkIntDlg.h"
