// Copies a text as another program on the desktop does, for the paste tests on a real X server.
//
//   qb_clipboard_copier clipboard|selection TEXT
//
// puts TEXT on the clipboard (or on the X selection that a middle click pastes), writes "copied"
// on its output once it owns it, and gives the text to whoever asks. Its input steers it:
// - "again N" takes the clipboard anew, as a program copying once more does, writes "again"
//   once the X server has given it, and from then on answers exactly N conversion requests
//   before it gives the clipboard up and quits. Every request counts, the list of formats
//   (TARGETS) as much as the text: each is one ConvertSelection the copier answers. This is the
//   way of a command-line copy tool that serves a paste or a few and goes. The clipboard is
//   given up before the last answer is sent, so the program that asked finds it without an owner
//   as soon as it has its answer, never a moment later: the outcome hangs on no timing.
// - The input closed: it gives the clipboard up and quits, as when a terminal that copied a
//   line is closed.
// The X server then leaves the clipboard without an owner.
//
// It talks to the X server itself (XCB): a Qt program cannot see the list of formats asked for,
// nor hold back its answer until it has given the clipboard up.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

xcb_connection_t* connection = nullptr;
xcb_window_t window = XCB_NONE;
xcb_atom_t selection = XCB_NONE;
std::string text;

struct Atoms {
    xcb_atom_t targets, utf8String, text, textPlain, textPlainUtf8;
} atoms;

xcb_atom_t atom(const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// Waits until the X server has done every request sent so far.
void waitForServer()
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A time stamp of the X server's, as ICCCM asks for taking a selection: the time of a change to
// a property of the copier's own window. Events other than that change wait in `held`.
xcb_timestamp_t serverTime(std::vector<xcb_generic_event_t*>& held)
{
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            std::free(event);
            return time;
        }
        held.push_back(event);
    }
    return XCB_CURRENT_TIME;
}

bool take(std::vector<xcb_generic_event_t*>& held)
{
    xcb_set_selection_owner(connection, window, selection, serverTime(held));
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return owner && owner->owner == window;
}

void giveUp()
{
    xcb_set_selection_owner(connection, XCB_NONE, selection, XCB_CURRENT_TIME);
}

bool isText(xcb_atom_t target)
{
    return target == atoms.utf8String || target == XCB_ATOM_STRING || target == atoms.text
        || target == atoms.textPlain || target == atoms.textPlainUtf8;
}

// Answers one conversion request: the formats, or the text in one of its formats; any other
// format is refused. With `last`, the clipboard is given up before the answer goes out.
void answer(const xcb_selection_request_event_t* request, bool last)
{
    // A requestor of before ICCCM names no property: the target is the property then.
    xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
    if (request->target == atoms.targets) {
        const xcb_atom_t formats[] = {atoms.targets, atoms.utf8String, XCB_ATOM_STRING, atoms.text, atoms.textPlain,
            atoms.textPlainUtf8};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
            uint32_t(sizeof formats / sizeof formats[0]), formats);
    } else if (isText(request->target)) {
        const xcb_atom_t type = request->target == atoms.text ? xcb_atom_t(XCB_ATOM_STRING) : request->target;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
            uint32_t(text.size()), text.data());
    } else {
        property = XCB_NONE;
    }
    if (last)
        giveUp();
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "clipboard") != 0 && std::strcmp(argv[1], "selection") != 0)) {
        std::fputs("usage: qb_clipboard_copier clipboard|selection TEXT\n", stderr);
        return 2;
    }
    text = argv[2];
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("qb_clipboard_copier: no X server\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    selection = std::strcmp(argv[1], "selection") == 0 ? xcb_atom_t(XCB_ATOM_PRIMARY) : atom("CLIPBOARD");
    atoms = {atom("TARGETS"), atom("UTF8_STRING"), atom("TEXT"), atom("text/plain"), atom("text/plain;charset=utf-8")};

    std::vector<xcb_generic_event_t*> held;
    if (!take(held)) {
        std::fputs("qb_clipboard_copier: the X server did not give the clipboard\n", stderr);
        return 1;
    }
    std::fputs("copied\n", stdout);
    std::fflush(stdout);

    long left = -1;   // the answers left before the copier goes; -1: no end
    std::string input;
    for (;;) {
        xcb_generic_event_t* event = nullptr;
        if (!held.empty()) {
            event = held.front();
            held.erase(held.begin());
        } else {
            event = xcb_poll_for_event(connection);
        }
        if (event) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                const bool last = left == 1;
                answer(reinterpret_cast<xcb_selection_request_event_t*>(event), last);
                if (left > 0)
                    --left;
                if (last) {
                    std::free(event);
                    break;
                }
            } else if (type == XCB_SELECTION_CLEAR) {
                std::free(event);   // another program copied: nothing is left to give
                break;
            }
            std::free(event);
            continue;
        }
        if (xcb_connection_has_error(connection))
            return 1;

        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents == 0)
            continue;
        char chunk[256];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            giveUp();
            break;
        }
        input.append(chunk, size_t(got));
        for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
            const std::string line = input.substr(0, end);
            if (line.rfind("again ", 0) != 0)
                continue;
            left = std::strtol(line.c_str() + 6, nullptr, 10);
            if (left < 1 || !take(held)) {
                std::fputs("qb_clipboard_copier: the X server did not give the clipboard again\n", stderr);
                return 1;
            }
            std::fputs("again\n", stdout);
            std::fflush(stdout);
        }
    }
    waitForServer();
    xcb_disconnect(connection);
    return 0;
}
