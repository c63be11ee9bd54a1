#include "status/tstatusinfo.h"

TStatusInfo* StatusInfo = nullptr;
