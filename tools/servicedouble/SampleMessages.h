// Sample replies of the messages area: the conversation list with its unread counts,
// the chat history and sending, the likes and visitors lists and the system notices.
// The area keeps state: a sent message lands in the history and becomes the
// conversation's last message; a counterpart who writes (messagesCounterpartWrites)
// adds a received message, raises the unread counts and hands back the chat push
// the app then receives.
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

void installMessagesSamples(SampleWorld& world);

// Rows per page of the conversation list and of the likes and visitors lists, and
// messages per page of a chat history.
inline constexpr int kMessagesListPageSize = 10;
inline constexpr int kMessagesHistoryPageSize = 10;

// The sample member's adviser (member type 4) and the service's telephone number
// the chat history carries.
long long sampleMessagesAdviserId();
std::string sampleMessagesServiceTelephone();

// The conversations of the sample member, in the order the service lists them.
std::vector<long long> sampleMessagesCounterparts(SampleWorld& world, long long owner);

// The counterpart writes `text` to `owner`: the history changes, and the unread counts
// grow unless `owner` has the chat with the counterpart open (its history was asked for
// and the conversation list not since).
// Returns the chat push for the app as the push kit's command-line payload
// ({"inApp": {"content": ..., "extras": {...}}}), or "" when the counterpart is unknown.
std::string messagesCounterpartWrites(SampleWorld& world, long long owner, long long counterpart, const std::string& text);

// The texts of a conversation, oldest first ("> " before the owner's own messages).
std::vector<std::string> sampleMessagesHistory(SampleWorld& world, long long owner, long long counterpart);

} // namespace rwa::dbl
