#include <cstdio>

#include "dos/dos.h"
#include "pc/video.h"
