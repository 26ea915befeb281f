/*
 * Draws the debug window with Dear ImGui and turns its menus, tool bar, shortcuts, watch grid and
 * information windows into calls of the Debug_Main operations. DebugWindowFrame first handles a
 * close request; if the platform window then begins a frame, it updates the mouse status, checks
 * the shortcuts, draws the panel, the information windows and the two popups, and ends the frame.
 * Text input goes through one shared question: Ask fills g_question, and Question opens it as a
 * modal popup and passes the answer to its confirm callback. Failures in those callbacks are left
 * in g_message, which MessageBox, drawn after Question, opens.
 */
#include "debug/Debug_Window.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <memory>

#include "debug/Debug_Main.h"
#include "platform/Platform_DebugWindow.h"
#include "script/Run_State.h"

namespace {

// Null while no window is open, including after a failed DebugWindowOpen, so DebugWindowShown is
// false and DebugWindowFrame does nothing.
std::unique_ptr<TPlatformDebugWindow> g_window;

// The tool's own window: the debug panel at the left, the information
// windows float beside it.
constexpr int kPanelWidth = 260, kWindowWidth = 680, kWindowHeight = 520;

// One text question at a time, as the input boxes of the window ask them.
struct RQuestion {
    std::string title, prompt, answer;
    // A plain function pointer, so every callback is a lambda without captures; the state it needs
    // lives in globals such as g_selected and g_saving_text.
    void (*confirm)(const std::string& answer) = nullptr;
    // A request to open the popup; Question clears it once OpenPopup has been called, so the popup
    // is opened once per Ask.
    bool open = false;
};
RQuestion g_question;
std::string g_message;      // a message box waiting to be shown
// Equal to the watch count when the empty row is selected; WatchGrid clamps it after watches are
// removed.
size_t g_selected = 0;      // the selected watch row; the watch count is the empty row
// Copied here because the save callback cannot capture the window whose text it writes.
std::string g_saving_text;  // the information window's text being saved

void Ask(const char* title, const char* prompt, std::string preset, void (*confirm)(const std::string&))
{
    // Replaces any question not yet answered; only one can be pending.
    g_question = {title, prompt, std::move(preset), confirm, true};
}

void AskAddWatch()
{
    Ask("Provide an expression.", "Please type in the expression", "", [](const std::string& text) {
        DebugAddWatch(text);
        // The selection moves to the new watch count, which is the empty row: with two watches,
        // adding one selects row 3.
        g_selected = DebugState().watches.size();
    });
}

void AskChangeWatch()
{
    // With the empty row selected, changing a watch becomes adding one.
    if (g_selected >= DebugState().watches.size()) return AskAddWatch();
    Ask("Provide an expression.", "Please type in the expression",
        DebugState().watches[g_selected].expression,
        [](const std::string& text) { DebugChangeWatch(g_selected, text); });
}

void DeleteWatch()
{
    DebugDeleteWatch(g_selected);
}

void AskLoadWatches()
{
    Ask("Load watches", "Text file to load the expressions from", "watches.txt", [](const std::string& path) {
        if (!DebugLoadWatches(path)) g_message = "Cannot read the file " + path;
    });
}

void AskSaveWatches()
{
    Ask("Save watches", "Text file to save the expressions to", "watches.txt", [](const std::string& path) {
        if (!DebugSaveWatches(path)) g_message = "Cannot write the file " + path;
    });
}

void AskExecute()
{
    Ask("Execute some code.", "Please type in the code", DebugState().last_code, [](const std::string& text) {
        // Any false result from DebugExecuteCode is reported as a compile error.
        if (!DebugExecuteCode(text)) g_message = "COMPILE ERROR";
    });
}

void AskSpeed()
{
    // The current room speed is offered as the preset answer.
    Ask("Changing Game Speed.", "Please provide the new speed", std::to_string(DebugRoomSpeed()),
        [](const std::string& text) { DebugSetSpeed(text); });
}

void AskLocal()
{
    Ask("Showing Local Variables.", "Please provide the instance id or object name.", "",
        [](const std::string& text) { DebugShowLocal(text); });
}

// The menus' shortcuts, while no text is being typed.
void Shortcuts()
{
    // With text being typed or any popup open, no shortcut fires, so letters typed into a question
    // are not taken as commands.
    if (ImGui::GetIO().WantTextInput || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
    const struct {
        char letter;
        bool alt;
        void (*action)();
    } keys[] = {
        {'R', true, DebugRun},           {'P', true, DebugPause},      {'S', true, [] { DebugStep(); }},
        {'N', true, DebugRestart},       {'A', false, AskAddWatch},    {'H', false, AskChangeWatch},
        {'C', false, DebugClearWatches}, {'L', false, AskLoadWatches}, {'S', false, AskSaveWatches},
        {'E', false, AskExecute},
    };
    // 'S' appears twice and is told apart by `alt`: with it the game steps, without it the watches
    // are saved; DebugStep is wrapped in a lambda to fit the pointer type.
    for (const auto& key : keys)
        if (TPlatformDebugWindow::ShortcutPressed(key.letter, key.alt)) key.action();
    if (TPlatformDebugWindow::DeletePressed()) DeleteWatch();
}

void Button(const char* label, const char* hint, bool enabled, void (*action)())
{
    // A disabled button still shows its hint, because hovering is tested with AllowWhenDisabled.
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button(label)) action();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hint);
    ImGui::EndDisabled();
    // Buttons stay on one row until ToolBar calls NewLine.
    ImGui::SameLine();
}

void MenuBar()
{
    if (!ImGui::BeginMenuBar()) return;
    if (ImGui::BeginMenu("Run")) {
        // The Can checks from Debug_Main decide which run items are enabled.
        if (ImGui::MenuItem("Run", "Ctrl+Alt+R", false, DebugCanRun())) DebugRun();
        if (ImGui::MenuItem("Pause", "Ctrl+Alt+P", false, DebugCanPause())) DebugPause();
        if (ImGui::MenuItem("Step", "Ctrl+Alt+S", false, DebugCanStep())) DebugStep();
        ImGui::Separator();
        if (ImGui::MenuItem("Restart", "Ctrl+Alt+N", false, DebugCanRestart())) DebugRestart();
        if (ImGui::MenuItem("Stop", "Alt+F4", false, DebugCanStop())) DebugStop();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Watch")) {
        if (ImGui::MenuItem("Add", "Ctrl+A")) AskAddWatch();
        if (ImGui::MenuItem("Change", "Ctrl+H")) AskChangeWatch();
        if (ImGui::MenuItem("Delete", "Del")) DeleteWatch();
        if (ImGui::MenuItem("Clear", "Ctrl+C")) DebugClearWatches();
        ImGui::Separator();
        if (ImGui::MenuItem("Load ...", "Ctrl+L")) AskLoadWatches();
        if (ImGui::MenuItem("Save ...", "Ctrl+S")) AskSaveWatches();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Tools")) {
        if (ImGui::MenuItem("Execute Code ...", "Ctrl+E")) AskExecute();
        if (ImGui::MenuItem("Set Speed ...")) AskSpeed();
        ImGui::Separator();
        if (ImGui::MenuItem("Show Global Variables")) DebugShowGlobals();
        if (ImGui::MenuItem("Show Local Variables")) AskLocal();
        if (ImGui::MenuItem("Show Instances")) DebugShowInstances();
        if (ImGui::MenuItem("Show Messages")) DebugShowMessages();
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
}

void ToolBar()
{
    Button("Run", "Run or resume the game", DebugCanRun(), DebugRun);
    Button("Pause", "Pause the game", DebugCanPause(), DebugPause);
    Button("Step", "Take a single step", DebugCanStep(), [] { DebugStep(); });
    Button("Restart", "Restart the game", DebugCanRestart(), DebugRestart);
    Button("Stop", "End the game", DebugCanStop(), DebugStop);
    ImGui::NewLine();
    Button("Add", "Add an expression to watch", true, AskAddWatch);
    Button("Change", "Change the selected watch expression", true, AskChangeWatch);
    Button("Delete", "Delete the selected watch expression", true, DeleteWatch);
    Button("Clear", "Clear all watch expressions", true, DebugClearWatches);
    ImGui::NewLine();
}

// The grid: a row per expression and one empty row for a new one.
void WatchGrid(float height)
{
    const ImGuiTableFlags flags =
        ImGuiTableFlags_Borders | ImGuiTableFlags_Resizable | ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg;
    // When the table is not begun nothing is drawn, and EndTable is reached only when BeginTable
    // returned true, as ImGui requires.
    if (!ImGui::BeginTable("WatchGrid", 2, flags, ImVec2(0, height))) return;
    // Keeps the header row visible while the rows scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Expression", ImGuiTableColumnFlags_WidthFixed, 136);
    ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    std::vector<RWatch>& watches = DebugState().watches;
    // Clamps the selection after watches were deleted or cleared, e.g. 5 becomes 2 when two
    // watches remain.
    if (g_selected > watches.size()) g_selected = watches.size();
    // The bound is inclusive to draw the extra empty row for a new expression.
    for (size_t row = 0; row <= watches.size(); ++row) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Rows with the same or empty expression text would share an ImGui id without the row
        // number pushed here.
        ImGui::PushID(int(row));
        const char* expression = row < watches.size() ? watches[row].expression.c_str() : "";
        if (ImGui::Selectable(expression, g_selected == row,
                              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
            g_selected = row;
            // A double click asks to change the row; on the empty row that becomes adding a watch.
            if (ImGui::IsMouseDoubleClicked(0)) AskChangeWatch();
        }
        ImGui::TableNextColumn();
        if (row < watches.size()) ImGui::TextUnformatted(watches[row].value.c_str());
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void StatusBar()
{
    const RDebugState& state = DebugState();
    ImGui::Separator();
    ImGui::Text("%-8s", state.status_fps.c_str());
    ImGui::SameLine(60);
    ImGui::Text("%s", state.status_instances.c_str());
    ImGui::SameLine(120);
    ImGui::Text("%s", state.status_mouse.c_str());
}

void MainPanel()
{
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // The panel is pinned at the left and spans the whole window height.
    ImGui::SetNextWindowSize(ImVec2(kPanelWidth, ImGui::GetIO().DisplaySize.y));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
    ImGui::Begin("Debug Information", nullptr, flags);
    MenuBar();
    ToolBar();
    // Leaves room below the grid for the status bar's separator and line, plus 4 pixels.
    WatchGrid(ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing() - 4);
    StatusBar();
    ImGui::End();
}

// An information window: closing it only hides it.
void InfoWindow(RInfoWindow& window, int index)
{
    if (!window.visible) return;
    // Windows cascade by 20 pixels and repeat every ten: index 3 starts at (330, 80).
    // ImGuiCond_Once applies the position only the first time.
    ImGui::SetNextWindowPos(ImVec2(kPanelWidth + 10 + 20 * float(index % 10), 20 + 20 * float(index % 10)),
                            ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(320, 360), ImGuiCond_Once);
    // ImGui takes the id from the part after "###", so each window keeps its place and size while
    // its caption changes.
    const std::string title = window.caption + "###info" + std::to_string(index);
    // The close button clears `visible`, which makes the next frame skip the window.
    ImGui::Begin(title.c_str(), &window.visible);
    if (ImGui::Button("Save")) {
        // The text is copied now because the callback runs only once the path is confirmed; the
        // last Save pressed wins.
        g_saving_text = window.text;
        Ask("Save the information", "Text file to save the information to", "information.txt",
            [](const std::string& path) {
                if (!DebugSaveText(path, g_saving_text)) g_message = "Cannot write the file " + path;
            });
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Save the information");
    ImGui::BeginChild("text", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextUnformatted(window.text.c_str());
    ImGui::EndChild();
    ImGui::End();
}

void Question()
{
    if (g_question.open) {
        // The request is cleared right after OpenPopup so the popup is opened once and not again
        // on every frame.
        ImGui::OpenPopup(g_question.title.c_str());
        g_question.open = false;
    }
    if (!ImGui::BeginPopupModal(g_question.title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(g_question.prompt.c_str());
    // Puts the keyboard focus in the answer box when the popup first appears.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered =
        ImGui::InputText("##answer", &g_question.answer, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::Button("OK") || entered) {
        ImGui::CloseCurrentPopup();
        // Only OK or Enter calls the callback; Cancel closes without it.
        if (g_question.confirm) g_question.confirm(g_question.answer);
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void MessageBox()
{
    // Static so the text outlives g_message, which is cleared at once so the popup is opened only
    // once per message.
    static std::string shown;
    if (!g_message.empty()) {
        shown = g_message;
        g_message.clear();
        ImGui::OpenPopup("Debug message");
    }
    if (!ImGui::BeginPopupModal("Debug message", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(shown.c_str());
    if (ImGui::Button("OK")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

bool DebugWindowOpen(std::string& error)
{
    g_window = std::make_unique<TPlatformDebugWindow>();
    if (!g_window->Create("Debug Information", 10, 10, kWindowWidth, kWindowHeight, kPanelWidth + 16, 400,
                          &error)) {
        g_window.reset();
        return false;
    }
    g_window->Show();
    return true;
}

void DebugWindowClose()
{
    g_window.reset();
}

bool DebugWindowShown()
{
    return g_window && g_window->Visible();
}

void DebugWindowFrame()
{
    if (!g_window) return;
    // Closing the window while paused ends the game; otherwise it only hides it.
    if (g_window->TakeCloseRequest()) {
        // While the game is paused, closing ends it; while it runs, the window is only hidden and
        // DebugWindowShown turns false.
        if (g_RunState.paused)
            DebugStop();
        else
            g_window->Hide();
    }
    // When BeginFrame declines, nothing is drawn and EndFrame is not called.
    if (!g_window->BeginFrame()) return;
    DebugUpdateMouse();
    Shortcuts();
    MainPanel();
    RDebugState& state = DebugState();
    InfoWindow(state.globals, 0);
    InfoWindow(state.instances, 1);
    InfoWindow(state.messages, 2);
    // Local windows are numbered from 3 so their ids and positions follow the three fixed windows.
    for (size_t i = 0; i < state.locals.size(); ++i) InfoWindow(state.locals[i].window, int(3 + i));
    Question();
    MessageBox();
    g_window->EndFrame();
}

void DebugWindowIdle()
{
    TPlatformDebugWindow::Idle(15);
}
