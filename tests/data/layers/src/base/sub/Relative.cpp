// The compiler finds this one beside the file; so does the check.
#include "../../top/Top.h"
