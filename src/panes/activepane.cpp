#include "panes/activepane.h"

int ActiveIndex = 2;
