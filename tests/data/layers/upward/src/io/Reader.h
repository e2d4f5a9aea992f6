#pragma once

#include "core/Node.h"
