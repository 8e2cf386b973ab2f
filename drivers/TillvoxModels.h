/// \file
/// The model table: the capability rows of the built-in models, and the
/// models that are a row on a family's driver class.
#pragma once

#include <vector>

#include "core/Tillvox.h"

namespace tillvox {

/// Appends the models that are rows of the table on a family's driver class
/// (after the models that have a class of their own), in the order users
/// see them.
void AppendModelRows(std::vector<const TTillvoxPrinterClass*>& registry);

}  // namespace tillvox
