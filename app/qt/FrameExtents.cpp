/*
 * Finds the frame a window manager will put around a top-level widget before the widget is first
 * shown. FrameBeforeFirstShow first uses the margins Qt already reports. If they are all zero and
 * the program runs on X11, AskTheWindowManager checks the root window's _NET_SUPPORTED list for
 * _NET_REQUEST_FRAME_EXTENTS, sends that request to the root, and then polls the window's
 * _NET_FRAME_EXTENTS property until kLongestWait runs out. Each failure along the way gives a
 * default-constructed form::Frame.
 */
#include "app/qt/FrameExtents.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace quorvel::qt {

namespace {

using namespace std::chrono_literals;

// After this long with no usable _NET_FRAME_EXTENTS property, the caller gets no frame.
constexpr auto kLongestWait = 250ms;

// XCB replies are allocated with malloc and must be released with free, so each one is held here
// with std::free as its deleter.
template <class Reply>
using ReplyHolder = std::unique_ptr<Reply, decltype(&std::free)>;

// A 0 for only_if_exists creates the atom if the server lacks it; a failed reply gives
// XCB_ATOM_NONE. Each call waits for a round trip to the server.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyHolder<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The values of a 32-bit property, up to `count` of them.
ReplyHolder<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                               xcb_atom_t type, std::uint32_t count) {
  // Reads from offset 0, with the length counted in 32-bit units and delete set to 0; a null
  // holder means the request failed.
  return {xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, count), nullptr),
          &std::free};
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  // Only the first 4096 supported atoms are read, so a request listed beyond them counts as
  // unsupported.
  const auto supported = Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  // The value length is in bytes, so with format 32 dividing by 4 gives the number of atoms.
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == request) return true;
  return false;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom.
std::optional<form::Frame> FrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents) {
  const auto property = Property(connection, window, extents, XCB_ATOM_CARDINAL, 4);
  // A window without the property still gets a reply, but its format is 0, so it is rejected here;
  // exactly 16 bytes means four 32-bit values.
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
  const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
  // The frame is built in the order left, top, right, bottom, the same order as
  // FrameBeforeFirstShow. For example, extents 2, 2, 30, 4 give Frame{2, 30, 2, 4}.
  return form::Frame{static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                     static_cast<int>(sides[3])};
}

form::Frame AskTheWindowManager(xcb_connection_t* connection, xcb_window_t window) {
  // The tree query is made only to learn the window's root.
  const ReplyHolder<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
  if (!tree) return {};
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (!WindowManagerSupports(connection, tree->root, request)) return {};
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  // EWMH requests go to the root window with these substructure masks; propagate is 0.
  xcb_send_event(connection, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  // The flush sends the request now; otherwise polling would start before it left.
  xcb_flush(connection);
  // The answer is a property on the window; asking for it goes round the
  // server each time and leaves Qt's events alone.
  for (const auto end = std::chrono::steady_clock::now() + kLongestWait; std::chrono::steady_clock::now() < end;) {
    if (const auto frame = FrameExtents(connection, window, extents)) return *frame;
    std::this_thread::sleep_for(5ms);
  }
  return {};
}

}  // namespace

// windowHandle is null until the widget has a native window. All-zero margins mean Qt does not
// know the frame yet.
form::Frame FrameBeforeFirstShow(QWidget& widget) {
  if (const QWindow* window = widget.windowHandle()) {
    const QMargins known = window->frameMargins();
    if (!known.isNull()) return {known.left(), known.top(), known.right(), known.bottom()};
  }
  // There is no X11 interface on other platforms, such as Wayland, so no frame is found there.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return {};
  return AskTheWindowManager(x11->connection(), static_cast<xcb_window_t>(widget.winId()));
}

}  // namespace quorvel::qt
