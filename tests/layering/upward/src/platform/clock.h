#pragma once
#include "app/host.h"
