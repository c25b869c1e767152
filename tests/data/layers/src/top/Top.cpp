// Allowed: its own layer, the one it uses, its library.
#include "base/Base.h"
#include "top/Top.h"
#include <nlohmann/json.hpp>
