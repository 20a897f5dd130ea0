#include <cstdio>

#include "dos/dos.h"
#include "pc/machine.h"
