// Sample replies of the confirmed dates, their details, tips and locations, the
// follow-up after a date and the partner restaurants.
#pragma once

#include <string>

namespace rwa::dbl {

class SampleWorld;

void installConfirmedSamples(SampleWorld& world);

// Dates per page of "/Dating/GetConfirmDating", and how many dates each list holds
// ("GetType" 2 being arranged, 1 arranged, 3 met).
inline constexpr int kConfirmedPageSize = 10;
int sampleConfirmedCount(int getType);
// The date number of the k-th (0-based) date of a list.
long long sampleConfirmedDatingNo(int getType, int k);
// A date of the "已安排" list with a restaurant and pictures, one with a restaurant and
// no pictures, and one without restaurant.
long long sampleDateWithRestaurant();
long long sampleDateWithoutPictures();
long long sampleDateWithoutRestaurant();
// The follow-up's date and the service's telephone number.
long long sampleFollowUpDatingNo();
std::string sampleServiceTelephone();

} // namespace rwa::dbl
