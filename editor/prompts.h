// Messages and prompts in the status line, the F8 family of prompts that
// set the current value from typed numbers, the replace prompts, and the
// help screen.
#pragma once

#include <cstdint>
#include <string>

#include "editor/editor_state.h"

void StatusMessage(EditorState& state, const char* message);
bool StatusPrompt(EditorState& state, const char* prompt, std::string& buffer, uint16_t maximum);
void AskId(EditorState& state);
void AskPosition(EditorState& state);
void AskHeight(EditorState& state);
void AskNextLevel(EditorState& state);
// Ctrl-H: asks "Replace <V>" (Enter takes V, the current value) and
// "with", then replaces in the active plane (tools.h) and says how many
// cells changed; Esc at either prompt changes nothing.
void AskReplace(EditorState& state);
// F1: the help pages, F1 turning from one to the next.
void ShowHelp(EditorState& state);
// F1 in the walk view: its keys, until a key or a button.
void ShowWalkHelp(EditorState& state);
