#include "status/tstatusinfo.h"
