// The process's instance of block cblat, holding its initial values.
#include "layout/cblat.h"

Cblat cblat;
