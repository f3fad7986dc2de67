#pragma once
// Screen tests that open pages by their routes, as the app does: signed in with every page
// registered, and a page the route table builds opened on its route at a size, shown and ready.
#include "common/screen_fixture.h"
#include "app/routes/register_pages.h"
#include "pages/routes/route_table.h"

class RouteScreenTest : public ScreenTest
{
protected:
    // Signed in with the user record (JSON) and every page registered.
    void signInWithPages(const char *userInfo)
    {
        signInAs(userInfo);
        registerAllPages();
    }
    template<typename P>
    static std::unique_ptr<P> openRoute(const char *route, const Row &args, int width, int height = 720)
    {
        const QString name = QString::fromLatin1(route);
        return openAt<P>(routes::buildPageForRoute(name), name, args, width, height);
    }
};
