// Every demo road, in order. A road's file defines its register function; add it here.
#include "app/roads/DemoRoad.h"

namespace rwa {

void registerLoginRoads();
void registerProposalsRoads();
void registerAccountRoads();
void registerConfirmedRoads();

namespace {

QList<DemoRoadEntry>& roads()
{
    static QList<DemoRoadEntry> list;
    return list;
}

void registerAll()
{
    registerLoginRoads();
    registerProposalsRoads();
    registerAccountRoads();
    registerConfirmedRoads();
}

} // namespace

void addDemoRoad(DemoRoadEntry entry) { roads().append(std::move(entry)); }

const QList<DemoRoadEntry>& demoRoads()
{
    static const bool once = (registerAll(), true);
    (void)once;
    return roads();
}

} // namespace rwa
