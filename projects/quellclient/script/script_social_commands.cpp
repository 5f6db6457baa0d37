// Commands 3600 to 3699: the friend, ignore and friends-chat lists read by
// slot in their current order, changes asked of the friend system (which
// sends them), name tests, and the sort order of each list built from
// chained comparators. An invalid slot, a list not yet received or no
// channel answer neutral values; nothing here fails a script.
#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/social/social_lists.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellmark/vd2lib/social/player_data_comparator.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using social::FriendChatUser;
using social::FriendData;
using social::IgnoreData;

// The comparator of one command: 0 to 9 are the commands' order (legacy,
// name, world, last world change, online, online by name, online by last
// change, same world, same world by name, same world by last change), 10
// the rank.
template <class T>
std::unique_ptr<social::PlayerDataComparator<T>> MakeComparator(int32_t kind, bool ascending,
                                                                 social::CurrentWorld world) {
    using namespace social;
    // Only one case runs per call, so world can be moved into the comparator that needs it; the
    // kinds that take no world simply drop it. Each kind is instantiated for T, whichever one is
    // asked for, so T has to fit all eleven comparators.
    switch (kind) {
        case 0: return std::make_unique<PlayerDataLegacyComparator<T>>(ascending);
        case 1: return std::make_unique<PlayerDataNameComparator<T>>(ascending);
        case 2: return std::make_unique<OnlinePlayerDataWorldComparator<T>>(ascending);
        case 3: return std::make_unique<OnlinePlayerDataLastWorldChangeComparator<T>>(ascending);
        case 4: return std::make_unique<OnlinePlayerDataOnlineComparator<T>>(ascending);
        case 5: return std::make_unique<OnlinePlayerDataOnlineNameComparator<T>>(ascending);
        case 6: return std::make_unique<OnlinePlayerDataOnlineLastWorldChangeComparator<T>>(ascending);
        case 7: return std::make_unique<OnlinePlayerDataSameWorldComparator<T>>(ascending, std::move(world));
        case 8: return std::make_unique<OnlinePlayerDataSameWorldNameComparator<T>>(ascending, std::move(world));
        case 9:
            return std::make_unique<OnlinePlayerDataSameWorldLastWorldChangeComparator<T>>(ascending, std::move(world));
        // Kind 10 lands here, but so would any other number outside 0 to 9; a new kind needs its
        // own case above or it silently sorts by rank.
        default: return std::make_unique<OnlinePlayerDataRankComparator<T>>(ascending);
    }
}

// The empty string is static because the function returns a reference, which must still refer to
// something after the return when there is no local player.
const std::string& LocalPlayerName(Client& client) {
    static const std::string none;
    const ClientPlayer* local = client.GetPlayerTable().GetLocalPlayer();
    return local != nullptr ? local->GetName() : none;
}

// A user's friend or ignore mark, worked out once and kept until the lists
// change (the social lists reset the marks then).
bool UserIs(Client& client, FriendChatUser& user, bool friendTest) {
    // A reference to the user's own field, so the answer written below stays with the user for the
    // next call.
    int32_t& indicator = friendTest ? user.m_friendIndicator : user.m_ignoreIndicator;
    // The mark has three states: 0 not worked out, 1 yes, 2 no. Storing "no" as 2 rather than 0
    // lets a negative answer be kept too, instead of being looked up again on each call.
    if (indicator == 0) {
        FriendSystem& friends = client.GetSocialLists().GetFriendSystem();
        const std::string& name = user.GetDisplayName().GetDisplayName();
        indicator = (friendTest ? friends.IsFriend(name, false) : friends.IsIgnored(name)) ? 1 : 2;
    }
    return indicator == 1;
}

}  // namespace

// Runs in three steps: pop the arguments the number calls for, look up what the commands may need,
// then act or push. Popping comes first and does not depend on the client, so a script's stacks
// end up the same whether or not one is there.
int32_t ScriptRunnerImpl::ExecuteCommand3600To3699(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    // Refused before anything is popped, so an unknown number leaves the stacks as they were.
    if (number == 3610 || number > 3657) return UNKNOWN;
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;

    // What each command pops, so that the stacks stay balanced without a client.
    int32_t ints = 0;
    int32_t strings = 0;
    // This table has to agree with the cases below. A command missing here would see 0 or an empty
    // text as its argument and leave the real one on the stack.
    switch (number) {
        case 3601: case 3602: case 3603: case 3613: case 3614: case 3615: case 3622: case 3624: case 3626:
        case 3627: case 3641: case 3642: case 3656: case 3657: ints = 1; break;
        case 3604: ints = 1; strings = 1; break;
        case 3605: case 3606: case 3607: case 3608: case 3609: case 3617: case 3619: case 3623: strings = 1; break;
        default:
            // The two ranges that add a comparator each take one int, the direction.
            if ((number >= 3629 && number <= 3638) || (number >= 3645 && number <= 3654)) ints = 1;
            break;
    }
    const int32_t intArg = ints > 0 ? PopInt() : 0;
    const std::string text = strings > 0 ? PopString() : std::string();
    // Checked after the pops and before any case, so that a raised error cannot lead to a change
    // being asked for with a made-up argument.
    if (m_errorCapture.IsRaised()) return STOPPED;

    // friends is null exactly when there is no client, while channel can also be null with a
    // client present. The cases below rely on this when they test only one of the two.
    FriendSystem* friends = client != nullptr ? &client->GetSocialLists().GetFriendSystem() : nullptr;
    social::FriendChatChannel* channel = client != nullptr ? client->GetSocialLists().GetFriendChatChannel() : nullptr;
    const bool ready = friends != nullptr && friends->IsReady();
    // The three look-ups run for every command, with whatever intArg holds: a slot, a rank for
    // 3604, a direction, or 0 when nothing was popped. The result means something only in the
    // cases that take a slot.
    const FriendData* friendAt = ready ? friends->GetFriends().GetPlayerBySlot(intArg) : nullptr;
    const IgnoreData* ignoreAt = ready ? friends->GetIgnores().GetPlayerBySlot(intArg) : nullptr;
    FriendChatUser* userAt = channel != nullptr ? channel->GetPlayerBySlot(intArg) : nullptr;
    // Only exactly 1 means ascending; any other value sorts descending.
    const bool ascending = intArg == 1;
    // Passed as a callable rather than a number, so the world is read when it is called, not when
    // the comparator is made. It holds the bare client pointer, which must therefore still be
    // valid at that time.
    auto world = [client]() { return client != nullptr ? client->GetSettings().GetWorldId() : 0; };
    // Pushes two strings in every case, the previous name ending on top, so a script can pop both
    // even for an empty slot.
    auto pushNames = [&](const social::PlayerData* player) {
        PushString(player != nullptr ? player->GetDisplayName().GetDisplayName() : std::string());
        PushString(player != nullptr ? player->GetPreviousDisplayName().GetDisplayName() : std::string());
    };

    switch (number) {
        case 3600:
            // Three answers share one int: -2 when the list has not been received or there is no
            // client, -1 when it is in some other state short of ready, otherwise the count, where
            // 0 is a genuine empty list.
            if (friends == nullptr || friends->GetState() == FriendSystem::STATE_NOT_RECEIVED)
                PushInt(-2);
            else if (!ready)
                PushInt(-1);
            else
                PushInt(friends->GetFriends().GetNumEntries());
            return DONE;
        case 3601: pushNames(friendAt); return DONE;
        case 3602: PushInt(friendAt != nullptr ? friendAt->m_world : 0); return DONE;
        case 3603: PushInt(friendAt != nullptr ? friendAt->m_rank : 0); return DONE;
        case 3604:
            if (friends != nullptr) friends->SetFriendRank(text, intArg);
            return DONE;
        case 3605:
            if (friends != nullptr) friends->AddFriend(text);
            return DONE;
        case 3606:
            if (friends != nullptr) friends->DelFriend(text);
            return DONE;
        case 3607:
            if (friends != nullptr) friends->AddIgnore(text);
            return DONE;
        case 3608:
            if (friends != nullptr) friends->DelIgnore(text, true);
            return DONE;
        case 3609:
            // Crown tags are taken off first because a name copied from a chat line may carry
            // them, and the test is on the bare name.
            PushInt(friends != nullptr && friends->IsFriend(Client::RemoveChatCrownTags(text), false) ? 1 : 0);
            return DONE;
        case 3611: PushString(channel != nullptr ? channel->GetChannelName() : std::string()); return DONE;
        case 3612: PushInt(channel != nullptr ? channel->GetNumEntries() : 0); return DONE;
        case 3613: PushString(userAt != nullptr ? userAt->GetDisplayName().GetDisplayName() : std::string()); return DONE;
        case 3614: PushInt(userAt != nullptr ? userAt->m_world : 0); return DONE;
        case 3615: PushInt(userAt != nullptr ? userAt->m_rank : 0); return DONE;
        case 3616: PushInt(channel != nullptr ? int32_t(channel->GetKickRank()) : 0); return DONE;
        case 3617:
            if (client != nullptr) client->GetSocialLists().FriendsChatKickUser(text);
            return DONE;
        case 3618: PushInt(channel != nullptr ? channel->m_localPlayerRank : 0); return DONE;
        case 3619:
            if (client != nullptr) client->GetSocialLists().FriendsChatJoinChat(text);
            return DONE;
        case 3620:
            if (client != nullptr) client->GetSocialLists().FriendsChatLeaveChat();
            return DONE;
        // Unlike 3600, one value, -1, covers every state that is not ready.
        case 3621: PushInt(ready ? friends->GetIgnores().GetNumEntries() : -1); return DONE;
        case 3622: pushNames(ignoreAt); return DONE;
        case 3623:
            PushInt(friends != nullptr && friends->IsIgnored(Client::RemoveChatCrownTags(text)) ? 1 : 0);
            return DONE;
        case 3624: {
            bool self = false;
            if (userAt != nullptr) {
                // A user found in a slot implies both a channel and a client, so neither is tested
                // again. Base names are compared, not the displayed ones, and an invalid local
                // name, as when there is no local player, never matches.
                const vd2lib::social::DisplayName local(LocalPlayerName(*client), channel->GetNameSpace());
                self = local.IsValid() &&
                       local.GetBaseDisplayName() == userAt->GetDisplayName().GetBaseDisplayName();
            }
            PushInt(self ? 1 : 0);
            return DONE;
        }
        case 3625: PushString(channel != nullptr ? channel->GetOwnerName() : std::string()); return DONE;
        case 3626:
        // 3626 asks for the friend mark and 3627 for the ignore mark; userAt being set again
        // guarantees the client.
        case 3627: PushInt(userAt != nullptr && UserIs(*client, *userAt, number == 3626) ? 1 : 0); return DONE;
        case 3628:
            // Each list has the same trio of commands: reset the comparators, add one or more,
            // then sort. For friends these are 3628, 3629 to 3638 with 3656, and 3639. Slots
            // follow the current order, so one read before a sort may name someone else after it.
            if (friends != nullptr) friends->GetFriends().ResetSortComparator();
            return DONE;
        case 3639:
            if (friends != nullptr) friends->GetFriends().Sort();
            return DONE;
        case 3640:
            if (friends != nullptr) friends->GetIgnores().ResetSortComparator();
            return DONE;
        case 3641:
        case 3642:
            if (friends == nullptr) return DONE;
            // The two comparators are built directly because MakeComparator would instantiate the
            // world and rank ones for IgnoreData as well.
            if (number == 3641)
                friends->GetIgnores().AddSortComparator(std::make_unique<social::PlayerDataLegacyComparator<IgnoreData>>(ascending));
            else
                friends->GetIgnores().AddSortComparator(std::make_unique<social::PlayerDataNameComparator<IgnoreData>>(ascending));
            return DONE;
        case 3643:
            if (friends != nullptr) friends->GetIgnores().Sort();
            return DONE;
        case 3644:
            if (channel != nullptr) channel->ResetSortComparator();
            return DONE;
        case 3655:
            if (channel != nullptr) channel->Sort();
            return DONE;
        case 3656:
            // Rank lies outside the run of ten consecutive numbers, so its kind is given as 10
            // instead of being computed.
            if (friends != nullptr) friends->GetFriends().AddSortComparator(MakeComparator<FriendData>(10, ascending, world));
            return DONE;
        case 3657:
            if (channel != nullptr) channel->AddSortComparator(MakeComparator<FriendChatUser>(10, ascending, world));
            return DONE;
        default: break;
    }
    // The offset in the range is the comparator kind: 3636 gives 3636 - 3629 = 7, same world.
    if (number >= 3629 && number <= 3638) {
        if (friends != nullptr)
            friends->GetFriends().AddSortComparator(MakeComparator<FriendData>(number - 3629, ascending, world));
        return DONE;
    }
    // The same ten kinds for the channel: 3645 gives 0, legacy, and 3654 gives 9, same world by
    // last change.
    if (number >= 3645 && number <= 3654) {
        if (channel != nullptr)
            channel->AddSortComparator(MakeComparator<FriendChatUser>(number - 3645, ascending, world));
        return DONE;
    }
    // Every accepted number from 3600 up has returned by now, so only one below 3600 gets here,
    // with nothing popped.
    return UNKNOWN;
}

}  // namespace tvk::quellmark
