// The browser window backend; only the web build has a browser to talk to.
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebWindow.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace eng {

namespace {
// The CSS selector that Emscripten's calls take to find the canvas; the script in mr_canvas_box
// looks up the same id.
constexpr const char* CANVAS = "#canvas";

// The canvas's box on the page (CSS px): left, top, width, height into out[0..3]; the page's inner size
// into out[4..5].
// clang-format off
EM_JS(void, mr_canvas_box, (float* out), {
    var c = document.querySelector('#canvas');
    var r = c ? c.getBoundingClientRect() : {left : 0, top : 0, width : window.innerWidth, height : window.innerHeight};
    HEAPF32[(out >> 2) + 0] = r.left;
    HEAPF32[(out >> 2) + 1] = r.top;
    HEAPF32[(out >> 2) + 2] = r.width;
    HEAPF32[(out >> 2) + 3] = r.height;
    HEAPF32[(out >> 2) + 4] = window.innerWidth;
    HEAPF32[(out >> 2) + 5] = window.innerHeight;
});
// clang-format on

// The page's safe-area insets (CSS env(safe-area-inset-*), px): top, right, bottom, left into out[0..3].
// clang-format off
EM_JS(void, mr_safe_area_insets, (float* out), {
    var probe = document.getElementById('mr-safe-area-probe');
    if (!probe) {
        // Script cannot read env() directly, so a hidden element of no size carries the insets as
        // its padding, and its computed style gives them in pixels. It is made at the first call
        // and found by its id after that.
        probe = document.createElement('div');
        probe.id = 'mr-safe-area-probe';
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
                              'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
                              'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px);';
        document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    HEAPF32[(out >> 2) + 0] = parseFloat(s.paddingTop) || 0;
    HEAPF32[(out >> 2) + 1] = parseFloat(s.paddingRight) || 0;
    HEAPF32[(out >> 2) + 2] = parseFloat(s.paddingBottom) || 0;
    HEAPF32[(out >> 2) + 3] = parseFloat(s.paddingLeft) || 0;
});
// clang-format on

WebWindow* Self(void* user) {
    return static_cast<WebWindow*>(user);
}

// One handler for the four touch events. The list also holds fingers that did not change in this
// event; without the isChanged test, lifting one finger would end the others too.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    PagePointer& p = Self(user)->pointer();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const float x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                p.TouchStart(t.identifier, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                p.TouchMove(t.identifier, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                p.TouchEnd(t.identifier, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                p.TouchCancel(t.identifier);
                break;
            default:
                break;
        }
    }
    return EM_TRUE;  // no scrolling or zooming of the page, and no mouse events made up from touches
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    PagePointer& p = Self(user)->pointer();
    const float x = static_cast<float>(e->clientX), y = static_cast<float>(e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Only the left button (0) drives the pointer; the other buttons keep their default
            // action in the page.
            if (e->button != 0) return EM_FALSE;
            p.MouseDown(x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            p.MouseUp(x, y);
            // This listener sits on the whole window, so the release keeps its default action for
            // the rest of the page.
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            p.MouseMove(x, y);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

// A page that has lost the focus may never hear of the release, so the pointer is let go here
// instead of staying pressed.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    Self(user)->pointer().Release();
    return EM_FALSE;
}

// Only hiding releases the pointer; the same event also comes when the page is shown again.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden) Self(user)->pointer().Release();
    return EM_FALSE;
}

EM_BOOL OnContextLostEvent(int, const void*, void* user) {
    Self(user)->OnContextLost();
    return EM_TRUE;
}
}  // namespace

WebWindow::WebWindow() = default;

// The listeners go first: they hold this window as their user pointer, and must not be called once
// it is gone. The call removes every listener set through Emscripten's HTML5 interface, not just
// this window's.
WebWindow::~WebWindow() {
    emscripten_html5_remove_all_event_listeners();
    if (m_Context > 0)
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_Context));
}

// Makes the context, makes it current, hooks up the events and takes the first layout, in that
// order. On failure `error` is set and no event callback has been registered.
bool WebWindow::Open(const WindowConfig& config, std::string& error) {
    emscripten_set_window_title(config.title.c_str());
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;  // WebGL 2 is OpenGL ES 3.0
    attrs.minorVersion = 0;
    // An opaque canvas: whatever alpha the frame leaves behind, the page does not show through.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;  // as the desktop window: no multisampling
    attrs.premultipliedAlpha = EM_FALSE;
    // The browser may drop the buffer's contents once it has shown them, so a frame cannot build
    // on the last one's pixels.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // A slow context, even a software one, is taken rather than none.
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attrs);
    if (context <= 0) {
        error = "the browser offers no WebGL 2 context on the canvas (error " + std::to_string(context) + ")";
        return false;
    }
    // Kept before the next step, so that the destructor frees the context even when it cannot be
    // made current.
    m_Context = static_cast<intptr_t>(context);
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "cannot make the WebGL 2 context current";
        return false;
    }
    emscripten_set_touchstart_callback(CANVAS, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(CANVAS, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(CANVAS, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(CANVAS, this, EM_FALSE, OnMouse);
    // Moves and releases anywhere on the page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnBlur);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(CANVAS, this, EM_FALSE,
                                             reinterpret_cast<em_webgl_context_callback>(OnContextLostEvent));
    // Without an engine yet, this still sizes the buffer, and SyncScreen can pass the values on
    // later.
    UpdateLayout(Engine::Current() != nullptr);
    return true;
}

// The flag keeps the error to one log line, however often the event comes.
void WebWindow::OnContextLost() {
    if (!m_ContextLost) Log::Error("The browser lost the WebGL context; the game can no longer draw");
    m_ContextLost = true;
}

void WebWindow::UpdateLayout(bool force) {
    float box[6] = {};
    mr_canvas_box(box);
    const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
    // The canvas's left and top are not compared: a canvas that only moved needs no new buffer,
    // and SetCanvas below takes its new place on every call anyway.
    const bool changed = box[2] != m_CssWidth || box[3] != m_CssHeight || ratio != m_Ratio ||
                         box[4] != m_ViewWidth || box[5] != m_ViewHeight;
    m_Layout.SetCanvas(box[0], box[1], box[2], box[3], ratio);
    m_Layout.SetViewport(box[4], box[5]);
    if (!changed && !force) return;
    m_CssWidth = box[2];
    m_CssHeight = box[3];
    m_Ratio = ratio;
    m_ViewWidth = box[4];
    m_ViewHeight = box[5];
    m_Buffer = m_Layout.BufferSize();
    // Setting a canvas's size clears it, even when the size is the same, so this runs only on a
    // change or a forced call.
    emscripten_set_canvas_element_size(CANVAS, m_Buffer.x, m_Buffer.y);
    if (!Engine::Current()) return;
    Screen::SetSize(m_Buffer.x, m_Buffer.y);
    Screen::SetDpi(m_Layout.Dpi());
    // A square buffer counts as portrait. The two landscape directions are not told apart: 800 by
    // 600 gives LandscapeLeft.
    Screen::SetOrientation(m_Buffer.y >= m_Buffer.x ? DeviceOrientation::Portrait
                                                    : DeviceOrientation::LandscapeLeft);
    float insets[4] = {};
    mr_safe_area_insets(insets);
    Screen::SetSafeArea(m_Layout.SafeArea({insets[0], insets[1], insets[2], insets[3]}));
}

// Forced, because Open may have stored the sizes before there was an engine, and a plain check
// would then find nothing new to tell.
void WebWindow::SyncScreen() {
    UpdateLayout(true);
}

bool WebWindow::PumpEvents() {
    // The browser delivers events between frames; the pointer has already been fed. Only the layout is
    // looked at here, once a frame, so a rotation, a resize or a zoom reaches the engine before it draws.
    UpdateLayout(false);
    return true;
}

}  // namespace eng
#endif  // __EMSCRIPTEN__
