#pragma once
// Everything needed to build and run actions.
#include "Action.h"
#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
