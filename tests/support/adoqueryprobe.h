#pragma once

#include "db/adoquery.h"

// What only the tests and the benchmark look at in a result set: whether rows an
// open put off are still to come.
struct ADOQueryProbe {
    static bool isComplete(const ADOQuery& query) { return !query.m_pending; }
};
