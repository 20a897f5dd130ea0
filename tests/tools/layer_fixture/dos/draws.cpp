#include "dos/dos.h"
#include "view/cell_view.h"
