// Every demo road, in order. A road's file defines its register function; add it here.
#include "app/roads/DemoRoad.h"

namespace rwa {

void registerGuestRoads();
void registerLoginRoads();
void registerProposalsRoads();
void registerAccountRoads();
void registerRegistrationRoads();
void registerArrangementRoads();
void registerConfirmedRoads();
void registerMessagesRoads();
void registerMineRoads();
void registerInfoRoads();
void registerPaymentRoads();
void registerPreviewRoads();
void registerActivityRoads();
void registerAlbumRoads();

namespace {

// The list is a function-local static, so it is built on first use and exists before the first
// append, whatever order other files initialise in.
QList<DemoRoadEntry>& roads()
{
    static QList<DemoRoadEntry> list;
    return list;
}

// addDemoRoad() appends, so the order of these calls is the order of the list.
void registerAll()
{
    registerGuestRoads();
    registerLoginRoads();
    registerProposalsRoads();
    registerArrangementRoads();
    registerAccountRoads();
    registerRegistrationRoads();
    registerConfirmedRoads();
    registerMessagesRoads();
    registerMineRoads();
    registerInfoRoads();
    registerPaymentRoads();
    registerPreviewRoads();
    registerActivityRoads();
    registerAlbumRoads();
}

} // namespace

void addDemoRoad(DemoRoadEntry entry)
{
    roads().append(std::move(entry));
}

const QList<DemoRoadEntry>& demoRoads()
{
    // The static's initialiser fills the list on the first call only. Registration must add
    // through roads(), as addDemoRoad() does, because calling demoRoads() here would re-enter this
    // initialiser.
    static const bool once = (registerAll(), true);
    (void)once;
    return roads();
}

} // namespace rwa
