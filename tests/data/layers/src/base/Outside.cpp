// A file outside src/.
#include "../../Outside.h"
