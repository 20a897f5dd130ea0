#pragma once
#include "sys/process.h"
#include "pc/machine.h"
