#pragma once

#include <vector>

class QuillomarController;
struct SwitcherRow;

// The panel's steps the benchmarks of the whole program take, kept behind one
// source: a change to the panel's header then rebuilds that source alone
// rather than every benchmark that builds the controller.
namespace bench {

// Builds the panel and shows it.
void showPanel(QuillomarController& c);
bool panelShowing(const QuillomarController& c);
// Rebuilds the shown rows from the stored ones.
void reloadRows(QuillomarController& c);
// Drops the workers' looks that follow each rebuild, so that a benchmark
// measures the main thread's share of it.
void leaveOutWorkersLooks(QuillomarController& c);
// The shown rows, for a benchmark that lays out rows of its own.
std::vector<SwitcherRow>& shownRows(QuillomarController& c);

} // namespace bench
