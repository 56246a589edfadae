#pragma once

#include <map>
#include <string>
#include <vector>

// Every sample the benchmarks take, by figure name, in the unit the name gives.
class Figures
{
public:
    void add(const std::string& name, double value) { m_samples[name].push_back(value); }
    bool has(const std::string& name) const;
    const std::vector<double>& samples(const std::string& name) const;
    double median(const std::string& name) const;
    double worst(const std::string& name) const;
    const std::map<std::string, std::vector<double>>& all() const { return m_samples; }

private:
    std::map<std::string, std::vector<double>> m_samples;
};

Figures& figures();

double medianOf(std::vector<double> values);
