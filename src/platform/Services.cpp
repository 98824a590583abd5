/*
 * Keeps the installed service records as a stack, one entry for each live ServicesGuard. The
 * accessors of the single services read the top entry through current(), and their setShared()
 * functions change only its working copy, taking the original back from asInstalled(). The places
 * are also published in an atomic of their own, which the guards set and restore along with the
 * stack.
 */
#include "platform/Services.h"

#include "platform/Places.h"

#include <QtGlobal>
#include <atomic>

namespace platform {

// Two copies of one record: `installed` stays as given, while `current` takes the swaps. The
// `previous` fields hold what the guard's end puts back.
struct ServicesGuard::Installation {
    Services installed;
    Services current;
    Installation* previous = nullptr;
    const Places* previousPlaces = nullptr;
};

namespace {

std::atomic<ServicesGuard::Installation*> g_top{nullptr};

// Nothing installed: accessors still need a record to read empty pointers from.
Services& emptyRecord() {
    // Wiped at each call, so a service written into it while nothing is installed does not last
    // until the next.
    static Services none;
    none = Services{};
    return none;
}

} // namespace

using services::publishedPlaces;

bool Services::installed() {
    return g_top.load(std::memory_order_acquire) != nullptr;
}

ServicesGuard::ServicesGuard(const Services& services)
    : m_installation(new Installation{services, services, g_top.load(std::memory_order_acquire),
                                      publishedPlaces().load(std::memory_order_acquire)}) {
    publishedPlaces().store(services.places, std::memory_order_release);
    // Stored last, with release order, so a thread that loads the new top also sees the entry
    // filled in.
    g_top.store(m_installation, std::memory_order_release);
}

ServicesGuard::~ServicesGuard() {
    Q_ASSERT_X(g_top.load() == m_installation, "~ServicesGuard",
               "service records must be removed in the reverse order of installing");
    // The entry is unlinked before it is deleted; ending guards out of order would bring back a
    // pointer to a deleted one.
    g_top.store(m_installation->previous, std::memory_order_release);
    publishedPlaces().store(m_installation->previousPlaces, std::memory_order_release);
    delete m_installation;
}

namespace services {

Services& current() {
    ServicesGuard::Installation* top = g_top.load(std::memory_order_acquire);
    Q_ASSERT_X(top, "platform::services", "a service was asked for before main installed them");
    return top ? top->current : emptyRecord();
}

const Services& asInstalled() {
    ServicesGuard::Installation* top = g_top.load(std::memory_order_acquire);
    Q_ASSERT_X(top, "platform::services", "a service was asked for before main installed them");
    return top ? top->installed : emptyRecord();
}

std::atomic<const Places*>& publishedPlaces() {
    static std::atomic<const Places*> places{nullptr};
    return places;
}

void missing(const char* service) {
    qWarning("Quillomar: the %s was used before it was installed", service);
    Q_ASSERT_X(false, service, "used before it was installed");
}

} // namespace services

} // namespace platform
