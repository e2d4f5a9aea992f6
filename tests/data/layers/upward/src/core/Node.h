#pragma once

#include "io/Reader.h"
