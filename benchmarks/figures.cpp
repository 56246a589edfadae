/*
 * Looks up samples by name and reduces them to a median or a maximum, with NaN for a name that has
 * none.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>

bool Figures::has(const std::string& name) const
{
    const auto found = m_samples.find(name);
    return found != m_samples.end() && !found->second.empty();
}

const std::vector<double>& Figures::samples(const std::string& name) const
{
    // Returned by reference, so it must outlive the call.
    static const std::vector<double> none;
    const auto found = m_samples.find(name);
    return found == m_samples.end() ? none : found->second;
}

double Figures::median(const std::string& name) const
{
    return medianOf(samples(name));
}

double Figures::worst(const std::string& name) const
{
    const std::vector<double>& values = samples(name);
    return values.empty() ? NAN : *std::max_element(values.begin(), values.end());
}

Figures& figures()
{
    static Figures instance;
    return instance;
}

// Takes a copy, so sorting leaves the caller's samples in the order they were added.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    // For 1, 2, 4, 9 middle is 2, giving (2 + 4) / 2 = 3.
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
