#pragma once

#include "db/adoquery.h"

#include <functional>
#include <utility>

// What only the tests and the benchmark look at in a result set: whether rows an
// open put off are still to come, and the moment the last of them is in.
struct ADOQueryProbe {
    static bool isComplete(const ADOQuery& query) { return !query.m_pending; }
    // Called, from now on, each time every row of the open result is in: at an
    // open that read them all, or once the put-off rest is read.
    static void whenComplete(ADOQuery& query, std::function<void()> listener)
    {
        query.m_completed = std::move(listener);
    }
};
