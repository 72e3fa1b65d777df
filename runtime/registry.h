// The modules that have registered.
#pragma once

#include "runtime/zelmsnt.h"

namespace zel {

// The registered records, newest first, each once. Nothing is ever taken out.
extern module_record* module_list;

}  // namespace zel
