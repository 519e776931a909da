#pragma once

#include "Math/Margin.h"
