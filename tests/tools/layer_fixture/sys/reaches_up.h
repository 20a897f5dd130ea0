#pragma once
#include "pc/machine.h"
#include "sys/process.h"
