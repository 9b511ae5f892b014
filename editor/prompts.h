// Messages and prompts in the status line, the F8 family of prompts that
// set the current value from typed numbers, and the help screen.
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
void ShowHelp(EditorState& state);
// F1 in the walk view: its keys, until a key or a button.
void ShowWalkHelp(EditorState& state);
