#pragma once
#include "pc/screen.h"
