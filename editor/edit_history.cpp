// The planes and catalogues of the level being edited, the one writer of
// plane cells, the record of the cells it changed and the undo history that
// it feeds.
#include "editor/edit_history.h"

#include <algorithm>
#include <memory>

#include "editor/editor_state.h"

namespace {

// Numbers a cell of a plane as plane * kPlaneCells + row * kPlaneSide + column. Neighbours in a
// row get consecutive keys, which lets Pack store a filled stretch as one run.
uint16_t KeyOf(PlaneId plane, CellPosition cell) {
  return static_cast<uint16_t>(static_cast<size_t>(plane) * kPlaneCells + CellIndex(cell));
}

PlaneId PlaneOfKey(uint16_t key) { return static_cast<PlaneId>(key / kPlaneCells); }

CellPosition CellOfKey(uint16_t key) {
  const int index = key % kPlaneCells;
  return {static_cast<int16_t>(index % kPlaneSide), static_cast<int16_t>(index / kPlaneSide)};
}

enum class Record : bool { No, Yes };

// The one writer of plane cells. Every change passes here with the plane,
// the position, the value before (`stored`) and the value after; it joins
// the step being made unless undo or redo is writing it back.
void WriteCell(EditorState& state, PlaneId plane, CellPosition cell, uint16_t value,
               Record record) {
  Plane* target = PlaneIn(state.planes, plane);
  if (target == nullptr || !InsideLevel(cell)) return;
  uint16_t& stored = target->cells[CellIndex(cell)];
  if (stored == value) return;
  if (record == Record::Yes) state.history.open.push_back({KeyOf(plane, cell), stored, value});
  NoteCellChange(state.entryChanges, KeyOf(plane, cell), stored, value);
  stored = value;
  state.changedCells.Mark(cell);
  MarkStatusChanged(state);
}

// Runs go up by `stride`; they are kept only when they take less room than
// the numbers themselves (a run costs two numbers).
PackedNumbers Pack(const std::vector<uint16_t>& numbers, int stride) {
  size_t runs = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i == 0 || numbers[i] != static_cast<uint16_t>(numbers[i - 1] + stride)) ++runs;
  }
  PackedNumbers packed;
  // Keys 10, 11, 12, 13, 40 at stride 1 make 2 runs; 4 is less than 5, so they pack as numbers 10,
  // 40 with lengths 4, 1. Keys 10, 20, 30 make 3 runs and stay plain, with no run lengths.
  if (runs * 2 >= numbers.size()) {
    packed.numbers = numbers;
    return packed;
  }
  packed.numbers.reserve(runs);
  packed.runLengths.reserve(runs);
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i == 0 || numbers[i] != static_cast<uint16_t>(numbers[i - 1] + stride)) {
      packed.numbers.push_back(numbers[i]);
      packed.runLengths.push_back(1);
    } else {
      ++packed.runLengths.back();
    }
  }
  return packed;
}

std::vector<uint16_t> Unpack(const PackedNumbers& packed, int stride) {
  // Without run lengths the numbers are a plain list.
  if (packed.runLengths.empty()) return packed.numbers;
  std::vector<uint16_t> numbers;
  for (size_t run = 0; run < packed.numbers.size(); ++run) {
    for (uint16_t k = 0; k < packed.runLengths[run]; ++k) {
      numbers.push_back(static_cast<uint16_t>(packed.numbers[run] + k * stride));
    }
  }
  return numbers;
}

size_t PackedBytes(const PackedNumbers& packed) {
  return (packed.numbers.capacity() + packed.runLengths.capacity()) * sizeof(uint16_t);
}

// EndEditStep leaves each key once in a step, so the order of writing does not matter. Record::No
// keeps these writes out of the open changes; otherwise an undo would itself become a step and
// erase the steps to redo.
void WriteBack(EditorState& state, const EditStep& step, bool undo) {
  for (const CellChange& change : StepChanges(step)) {
    WriteCell(state, PlaneOfKey(change.key), CellOfKey(change.key),
              undo ? change.before : change.after, Record::No);
  }
}

} // namespace

EditScope::EditScope(EditorState& state, Kind kind) : state_(state), kind_(kind) {
  // A running stroke ends here and commits its changes; without one, EndEditStep commits those
  // made outside a scope. Drawing is set only afterwards because EndStroke clears it.
  EndStroke(state_);
  EndEditStep(state_);
  if (kind_ == Kind::Stroke) state_.drawing = true;
}

EditScope::~EditScope() {
  if (kind_ == Kind::Stroke) state_.drawing = false;
  // The changes recorded since the constructor become one step.
  EndEditStep(state_);
}

void BeginStroke(EditorState& state) {
  // The new scope is built before the assignment, and its constructor ends the old stroke. An old
  // scope destroyed any later would set drawing back to false.
  state.stroke = std::make_unique<EditScope>(state, EditScope::Kind::Stroke);
}

// `drawing` may have been set without a stroke (a state made by hand).
void EndStroke(EditorState& state) {
  state.stroke.reset();
  state.drawing = false;
  state.stamping = false;
}

// Undo and redo write back past the locks: a step is taken back whole.
void SetCell(EditorState& state, PlaneId plane, CellPosition cell, uint16_t value) {
  if (state.locked[plane]) return;
  WriteCell(state, plane, cell, value, Record::Yes);
}

void ChangedCells::Mark(CellPosition cell) {
  marks.set(CellIndex(cell));
  if (!bounds) {
    bounds = CellRect{cell.column, cell.row, cell.column, cell.row};
    return;
  }
  bounds = CellRect{std::min(bounds->left, cell.column), std::min(bounds->top, cell.row),
                    std::max(bounds->right, cell.column), std::max(bounds->bottom, cell.row)};
}

void ChangedCells::Clear() {
  if (!bounds) return;
  marks.reset();
  bounds.reset();
}

// A cell changed twice in one step keeps its first old and its last new
// value; one that ends as it began is no change.
void EndEditStep(EditorState& state) {
  EditHistory& history = state.history;
  if (history.open.empty()) return;
  // Stable, so that the changes of one cell stay in the order they were made: 5 to 7 and 7 to 9
  // join as 5 to 9, while 5 to 7 and 7 to 5 cancel out.
  std::stable_sort(history.open.begin(), history.open.end(),
                   [](const CellChange& a, const CellChange& b) { return a.key < b.key; });
  std::vector<uint16_t> keys;
  std::vector<uint16_t> before;
  std::vector<uint16_t> after;
  keys.reserve(history.open.size());
  before.reserve(history.open.size());
  after.reserve(history.open.size());
  for (size_t first = 0; first < history.open.size();) {
    size_t last = first;
    while (last + 1 < history.open.size() && history.open[last + 1].key == history.open[first].key)
      ++last;
    if (history.open[first].before != history.open[last].after) {
      keys.push_back(history.open[first].key);
      before.push_back(history.open[first].before);
      after.push_back(history.open[last].after);
    }
    first = last + 1;
  }
  history.open.clear();
  // Leaving before the erase keeps the undone steps available for Redo when nothing changed after
  // all.
  if (keys.empty()) return;

  // With 10 steps and 3 undone, the last 3 go and the new step becomes the eighth.
  history.steps.erase(history.steps.end() - static_cast<std::ptrdiff_t>(history.undone),
                      history.steps.end());
  history.undone = 0;
  EditStep step;
  step.cells = static_cast<uint32_t>(keys.size());
  // Sorted keys climb by 1 along a row; the values below use stride 0, where a run is one value
  // repeated.
  step.keys = Pack(keys, 1);
  step.before = Pack(before, 0);
  step.after = Pack(after, 0);
  history.steps.push_back(std::move(step));
  if (history.steps.size() > kHistorySteps) history.steps.pop_front();
}

void Undo(EditorState& state) {
  // The scope commits pending changes first, so they are what gets undone.
  const EditScope scope(state);
  EditHistory& history = state.history;
  if (history.undone >= history.steps.size()) return;
  // With 5 steps and 2 undone this takes index 2, and undone becomes 3; Redo then finds the same
  // step at 5 - 3 = 2.
  WriteBack(state, history.steps[history.steps.size() - 1 - history.undone], true);
  ++history.undone;
}

void Redo(EditorState& state) {
  // Pending changes that the scope commits erase the undone steps, which leaves nothing to redo.
  const EditScope scope(state);
  EditHistory& history = state.history;
  if (history.undone == 0) return;
  WriteBack(state, history.steps[history.steps.size() - history.undone], false);
  --history.undone;
}

std::vector<CellChange> StepChanges(const EditStep& step) {
  const std::vector<uint16_t> keys = Unpack(step.keys, 1);
  const std::vector<uint16_t> before = Unpack(step.before, 0);
  const std::vector<uint16_t> after = Unpack(step.after, 0);
  std::vector<CellChange> changes;
  changes.reserve(keys.size());
  for (size_t i = 0; i < keys.size() && i < before.size() && i < after.size(); ++i) {
    changes.push_back({keys[i], before[i], after[i]});
  }
  return changes;
}

size_t StepBytes(const EditStep& step) {
  // The blocks of the lists lie outside the step object, so they are added to its own size.
  return sizeof(EditStep) + PackedBytes(step.keys) + PackedBytes(step.before) +
         PackedBytes(step.after);
}
