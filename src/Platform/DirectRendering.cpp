#include "Platform/DirectRendering.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

DirectRendering displayDirectRendering()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return DirectRendering::Unknown;
    xcb_connection_t* connection = x11->connection();
    const std::array<const char*, 2> extensions{"DRI3", "DRI2"};
    std::array<xcb_query_extension_cookie_t, 2> asked{};
    for (std::size_t i = 0; i < extensions.size(); ++i)
        asked[i] = xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(extensions[i])), extensions[i]);
    bool offered = false;
    for (const xcb_query_extension_cookie_t cookie : asked) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        offered = offered || (reply && reply->present);
        std::free(reply);
    }
    return offered ? DirectRendering::Offered : DirectRendering::Absent;
}
