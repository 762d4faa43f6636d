// Every syntax family; include this where nodes are copied, compared or walked.
#pragma once

#include "syntax/data.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/ty.h"
