// The one writer of plane cells and the undo history it feeds.
//
// Design notes:
// - SetCell is the one writer of plane cells: it sees the plane, the
//   position, the old and the new value of every change. It draws nothing
//   and knows no view: it marks the changed cell in a record of changed
//   cells (ChangedCells) that the editor's loop hands to the views after
//   each pass and then clears, so that a run of changes is drawn once when
//   it is complete, by every view that shows the level.
// - Every user action is one undo step, held open by an EditScope for as
//   long as the action runs: SetCell adds each change to the open step, and
//   the scope's end closes it, on every way out of the action. A stroke of
//   the brush or eraser is one scope from the press to the release, which
//   the state holds meanwhile (EditorState::stroke). Any other action that
//   begins ends a stroke in progress first, so that their changes never
//   share a step.
// - A closed step keeps each changed cell once, sorted by plane and cell,
//   in three number lists (cells, old values, new values) that store runs
//   where runs are shorter, so a fill of a whole plane takes a few bytes and
//   a scattered stroke about six bytes a cell. Undo and redo write the cells
//   back through the same funnel without recording.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "editor/level_cells.h"

struct EditorState;

// One change of a cell as the funnel saw it; `key` is the plane times
// kPlaneCells plus the cell's index in its plane.
struct CellChange {
  uint16_t key;
  uint16_t before;
  uint16_t after;
};

// A list of 16-bit numbers. With `runLengths` empty, `numbers` holds every
// number; otherwise number i of `numbers` starts a run of runLengths[i]
// numbers that go up by the list's stride (1 for cell keys, 0 for values).
struct PackedNumbers {
  std::vector<uint16_t> numbers;
  std::vector<uint16_t> runLengths;
};

// A closed undo step: `cells` changes, sorted by key, each key once.
struct EditStep {
  uint32_t cells = 0;
  PackedNumbers keys;   // stride 1
  PackedNumbers before; // stride 0
  PackedNumbers after;  // stride 0
};

constexpr size_t kHistorySteps = 1000;

// The level cells changed since the views last drew them, in any plane and
// wherever they lie: a mark by cell index and the rectangle around the
// marks, so that a view looks only there.
struct ChangedCells {
  std::bitset<kPlaneCells> marks;
  std::optional<CellRect> bounds; // none while no cell is marked

  bool Empty() const { return !bounds.has_value(); }
  bool Contains(CellPosition cell) const {
    return bounds && bounds->Contains(cell) && marks.test(CellIndex(cell));
  }
  void Mark(CellPosition cell);
  void Clear();
};

struct EditHistory {
  std::deque<EditStep> steps;   // oldest first, at most kHistorySteps
  size_t undone = 0;            // steps at the end that were undone; redo takes them back
  std::vector<CellChange> open; // the changes of the step being made
};

// One user action's undo step, closed when the scope ends. Made at the
// start of the action: it ends a stroke in progress and closes any step
// left open, so the action's changes are a step of their own.
class EditScope {
 public:
  enum class Kind : bool { Action, Stroke };
  explicit EditScope(EditorState& state, Kind kind = Kind::Action);
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

 private:
  EditorState& state_;
  Kind kind_;
};

// The left press of the brush or eraser: `drawing` is set and the stroke's
// step held open by the state until EndStroke.
void BeginStroke(EditorState& state);
// The release: `drawing` is cleared and the stroke's step closed.
void EndStroke(EditorState& state);

// Sets a cell of a plane: nothing happens for a cell outside the level, an
// absent or locked plane or the value the cell holds already. A change marks the
// status line and the cell in the state's record of changed cells.
void SetCell(EditorState& state, PlaneId plane, CellPosition cell, uint16_t value);
// Closes the step being made, when it changed any cell: the steps undone
// before it are dropped, and the oldest step beyond kHistorySteps. Called
// by the end of an EditScope.
void EndEditStep(EditorState& state);
// Ctrl-Z and Ctrl-Y: end a stroke, close the step being made, then take
// back the last step or make the last undone one again; nothing when there
// is none.
void Undo(EditorState& state);
void Redo(EditorState& state);
// The bytes that a closed step holds, its own record included.
size_t StepBytes(const EditStep& step);
// The changes of a closed step, in key order.
std::vector<CellChange> StepChanges(const EditStep& step);
