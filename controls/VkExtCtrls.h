// The panels, for code that includes them as one unit: the panel
// (VkCustomPanel.h) and the link panel on it (VkLinkPanel.h).
#pragma once

#include "controls/VkCustomPanel.h"
#include "controls/VkLinkPanel.h"
