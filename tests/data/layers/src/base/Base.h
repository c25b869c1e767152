// Under top: may not include it.
#include "top/Top.h"
