/*
 * Runs an ImGui tool in its own SDL window and OpenGL context beside the game. Create installs an
 * SDL event filter that diverts this window's events to the widgets and hands all others to the
 * filter installed before; Destroy reinstalls that filter. A frame is BeginFrame, widget building,
 * then EndFrame, and CKeepCurrentContext undoes each switch to the tool's context, so the game's
 * context is current again afterwards.
 */
#include "platform/Platform_DebugWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "platform/Platform_Events.h"
#include "platform/Platform_Window.h"

namespace {

// Puts the game's OpenGL context back however a frame of the tool ends.
class CKeepCurrentContext {
  public:
    // Records the window and context current at construction; the destructor restores them only
    // when both were set, otherwise the tool's context stays current.
    CKeepCurrentContext() : m_window(SDL_GL_GetCurrentWindow()), m_context(SDL_GL_GetCurrentContext()) {}
    ~CKeepCurrentContext()
    {
        if (m_window && m_context) SDL_GL_MakeCurrent(m_window, m_context);
    }
    CKeepCurrentContext(const CKeepCurrentContext&) = delete;
    CKeepCurrentContext& operator=(const CKeepCurrentContext&) = delete;

  private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

}  // namespace

TPlatformDebugWindow::~TPlatformDebugWindow()
{
    Destroy();
}

bool TPlatformDebugWindow::Create(const std::string& caption, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t min_w, int32_t min_h, std::string* error)
{
    Destroy();
    if (!TPlatformWindow::StartVideo(false, error)) return false;
    // Restores the game's context on every return below, since the tool's context is made current
    // for the backend setup.
    CKeepCurrentContext keep;
    // SDL_GL_CreateContext below reads these attributes, so they must be set before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALWAYS_ON_TOP;
    m_window = SDL_CreateWindow(caption.c_str(), x, y, w, h, flags);
    if (!m_window) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, min_w, min_h);
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        if (error) *error = SDL_GetError();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    // With interval 0 the tool's buffer swap does not wait for vertical sync, so EndFrame does not
    // hold up the game.
    SDL_GL_SetSwapInterval(0);
    IMGUI_CHECKVERSION();
    m_ui = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no layout file left behind in the game's folder
    ImGui::StyleColorsLight();
    ImGui_ImplSDL2_InitForOpenGL(m_window, m_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Events of this window are taken out of the queue as they arrive, so the
    // game's event pump never sees them.
    SDL_EventFilter previous = nullptr;
    // The filter already installed is saved so FilterEvent can pass other windows' events on to it
    // and Destroy can put it back.
    SDL_GetEventFilter(&previous, &m_previous_filter_data);
    m_previous_filter = reinterpret_cast<void*>(previous);
    SDL_SetEventFilter(reinterpret_cast<SDL_EventFilter>(&TPlatformDebugWindow::FilterEvent), this);
    return true;
}

void TPlatformDebugWindow::Destroy()
{
    if (!m_window) return;
    // The filter is put back first, so no event reaches FilterEvent while the widgets' context is
    // being destroyed.
    SDL_SetEventFilter(reinterpret_cast<SDL_EventFilter>(m_previous_filter), m_previous_filter_data);
    {
        CKeepCurrentContext keep;
        // The backends free their OpenGL objects, so the tool's context must be current while they
        // shut down.
        SDL_GL_MakeCurrent(m_window, m_context);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(static_cast<ImGuiContext*>(m_ui));
        SDL_GL_DeleteContext(m_context);
    }
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_context = nullptr;
    m_ui = nullptr;
}

int TPlatformDebugWindow::FilterEvent(void* data, SDL_Event* event)
{
    auto* self = static_cast<TPlatformDebugWindow*>(data);
    // Events of other windows, and all events once the window is gone, go to the saved filter;
    // with none, returning 1 keeps the event in the queue.
    if (!self->m_window || WindowOfEvent(*event) != SDL_GetWindowID(self->m_window)) {
        auto previous = reinterpret_cast<SDL_EventFilter>(self->m_previous_filter);
        return previous ? previous(self->m_previous_filter_data, event) : 1;
    }
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE)
        self->m_close_requested = true;
    // The widgets' context is selected before the backend takes the event; returning 0 then drops
    // the event from SDL's queue.
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(self->m_ui));
    ImGui_ImplSDL2_ProcessEvent(event);
    return 0;
}

void TPlatformDebugWindow::Show()
{
    if (m_window) SDL_ShowWindow(m_window);
}

void TPlatformDebugWindow::Hide()
{
    if (m_window) SDL_HideWindow(m_window);
}

bool TPlatformDebugWindow::Visible() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

bool TPlatformDebugWindow::TakeCloseRequest()
{
    // Reading the flag clears it, so one click on the close button is reported once.
    const bool asked = m_close_requested;
    m_close_requested = false;
    return asked;
}

bool TPlatformDebugWindow::BeginFrame()
{
    // Nested frames are refused: m_in_frame stays set until EndFrame.
    if (!Visible() || m_in_frame) return false;
    // Pumping runs the event filter, so this window's input reaches the widgets before the frame
    // starts.
    SDL_PumpEvents();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(m_ui));
    {
        // The drawing objects are made on the first frame, in this window's
        // context; the game's is current again while the widgets are laid out,
        // since their commands may run game code that draws.
        CKeepCurrentContext keep;
        SDL_GL_MakeCurrent(m_window, m_context);
        ImGui_ImplOpenGL3_NewFrame();
    }
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    m_in_frame = true;
    return true;
}

void TPlatformDebugWindow::EndFrame()
{
    if (!m_in_frame) return;
    // Cleared before rendering, so a second EndFrame without a new BeginFrame returns at once.
    m_in_frame = false;
    ImGui::Render();
    CKeepCurrentContext keep;
    SDL_GL_MakeCurrent(m_window, m_context);
    int w = 0, h = 0;
    // The drawable size is in pixels, which can differ from the window size on high-density
    // displays.
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(m_window);
}

bool TPlatformDebugWindow::ShortcutPressed(char letter, bool alt)
{
    if (letter < 'A' || letter > 'Z') return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.KeyCtrl || io.KeyAlt != alt) return false;
    // The widgets' key table is indexed by SDL's scancodes.
    return ImGui::IsKeyPressed(SDL_SCANCODE_A + (letter - 'A'), false);
}

bool TPlatformDebugWindow::DeletePressed()
{
    return ImGui::IsKeyPressed(SDL_SCANCODE_DELETE, false);
}

void TPlatformDebugWindow::Idle(int32_t ms)
{
    // A negative wait becomes 0 before the unsigned conversion.
    SDL_Delay(static_cast<Uint32>(ms > 0 ? ms : 0));
}
