// Commands 3700 to 3999: achievement updates for the game-store integration,
// the clan settings and clan channels the server
// keeps the client informed of, the clan actions asked of it, and the
// player's market offers, other players' active offers, cached market
// prices and the market flags of object types.
//
// The clan reads act on the record the script made active; without one, or
// with an index outside its lists, they log and push a neutral value (0 or
// "") rather than reading what is not there. Offer slots outside 0 to 7 and
// active offers outside the reply do the same.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "constants/constants.h"
#include "hal/platform/steam.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_settings.h"
#include "quellclient/quell_client.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/market/stock_market.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/social/social_lists.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_settings.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using vd2lib::ActiveOffersReply;
using vd2lib::social::ClanChannel;
using vd2lib::social::ClanSettings;

// Affined clan slots run from 0 to 3. The count itself also serves as a slot that cannot exist:
// 3801 and 3851 hand it to choose when they want the range check to fail.
constexpr int32_t AFFINITY_SLOTS = 4;
// Lies outside the affined range on purpose. Only 3800 and 3850 hand it to choose; a script that
// gives -1 as a slot number is turned away before it can be mistaken for this value.
constexpr int32_t OWN_SLOT = -1;

// "h:mm:ss" of a span in milliseconds.
std::string ElapsedText(int64_t elapsed) {
    // Each unit is cut down, never rounded, and taken out before the next one is worked out.
    // 3725999 ms gives 1 hour, leaves 125999 for 2 minutes, then 5999 for 5 seconds, and reads
    // "1:02:05".
    const int64_t hours = elapsed / 3600000;
    const int64_t minutes = (elapsed - hours * 3600000) / 60000;
    const int64_t seconds = (elapsed - hours * 3600000 - minutes * 60000) / 1000;
    char text[96];  // room for any 64-bit hour count
    // Minutes and seconds are printed as a tens digit and a units digit, which pads 7 to "07".
    // Hours go out as one number without padding, so long spans simply grow wider.
    std::snprintf(text, sizeof(text), "%lld:%lld%lld:%lld%lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes / 10), static_cast<long long>(minutes % 10),
                  static_cast<long long>(seconds / 10), static_cast<long long>(seconds % 10));
    return text;
}

// The world order's inputs: the sort takes a plain function, and the list
// is sorted on the logic thread only.
int32_t g_offerSortWorld = -1;
// Command 3916 writes this flag and the world above before it calls SortList, and the comparator
// reads both during the sort. A caller that skips this step would sort by the values of the last
// one.
bool g_offerSortOwnFirst = false;

// With the own world first, an offer there goes before any other; otherwise
// the lower world number goes first.
bool StockMarketOfferComparator(const ActiveOffersReply::ActiveOffer& a, const ActiveOffersReply::ActiveOffer& b) {
    // With own world 302, offers on 301, 302 and 303 compare in the order 302, 301, 303; with the
    // flag off they compare as 301, 302, 303.
    if (g_offerSortOwnFirst) {
        const bool aHere = a.GetNodeId() == g_offerSortWorld, bHere = b.GetNodeId() == g_offerSortWorld;
        // Decides only when exactly one of the two is on the own world. If both are, the numbers
        // below are equal and the answer is false both ways, as a sort's strict ordering needs.
        if (aHere != bHere) return aHere;
    }
    return a.GetNodeId() < b.GetNodeId();
}

}  // namespace

// Answers each store command with one pushed int. The application, its Steam object and the
// achievements module may each be null, and a null at any step leaves the module pointer null,
// which the cases test before they call it.
int32_t ScriptRunnerImpl::ExecuteCommand3700To3799(ScriptOp op, const ClientScript&, bool) {
    // The store's achievements module, when the application has one; this
    // desktop build's integration offers none, so the answers are 0.
    QuellClient* app = QuellClient::QuellInstance();
    Steam* steam = app != nullptr ? app->GetSteamSDK().get() : nullptr;
    SteamAchievements* achievements = steam != nullptr ? steam->GetSteamAchievementsModule().get() : nullptr;
    switch (static_cast<int32_t>(op)) {
        case 3700:
        case 3701: {
            // Arguments come off in reverse: of the two ints, a was pushed first and b last.
            // Swapping these pops would swap the meaning of the two values.
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            const std::string name = PopString();
            // A failed pop raises the capture, so the check stands between the pops and the store
            // call. On failure nothing is sent to the store and no answer is pushed.
            if (m_errorCapture.IsRaised()) return STOPPED;
            bool answer = false;
            if (achievements != nullptr) {
                // For 3700 both ints are flags, and only 1 counts as true. For 3701 a goes on
                // unchanged as the progress number and only b is a flag.
                answer = static_cast<int32_t>(op) == 3700 ? achievements->SetAchievementLockState(name, a == 1, b == 1)
                                                          : achievements->SetAchievementStatProgress(name, a, b == 1);
            }
            PushInt(answer ? 1 : 0);
            return DONE;
        }
        // The null test comes first, so without a module the upload is not tried and the answer is
        // 0.
        case 3702: PushInt(achievements != nullptr && achievements->UploadAchivements() ? 1 : 0); return DONE;
        default: return UNKNOWN;
    }
}

// Serves three kinds of command: choosing the active settings or channel, reading from the chosen
// one, and passing actions to the social lists. The choice lives in members of the runner, so it
// lasts from one command to the next until another choice succeeds.
int32_t ScriptRunnerImpl::ExecuteCommand3800To3899(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    // These plain pointers hold for one command. choose may replace the member they come from and
    // so release the old record, which is why the cases that call it return at once and read
    // neither pointer afterwards.
    const ClanSettings* settings = m_activeClanSettings.get();
    const ClanChannel* channel = m_activeClanChannel.get();

    // A read of the active settings or channel; false (logged, the neutral
    // value pushed by the caller) when there is none.
    auto needSettings = [&]() {
        if (settings != nullptr) return true;
        LOG_WARN("Clan settings command %d without active clan settings", number);
        return false;
    };
    auto needChannel = [&]() {
        if (channel != nullptr) return true;
        LOG_WARN("Clan channel command %d without an active clan channel", number);
        return false;
    };
    // Tests for the record before the slot, since the slot range belongs to the record. Each
    // failure is logged here, so callers only have to push their neutral value.
    auto member = [&](int32_t i) {
        if (!needSettings()) return false;
        if (settings->IsMemberSlot(i)) return true;
        LOG_WARN("Clan member %d out of range (%d members)", i, settings->m_memberCount);
        return false;
    };
    // A null answer covers both a missing channel and an index without a user. Both are already
    // logged by the time the caller sees it.
    auto user = [&](int32_t i) -> const vd2lib::social::ClanChannelUser* {
        if (!needChannel()) return nullptr;
        const vd2lib::social::ClanChannelUser* u = channel->GetUser(i);
        if (u == nullptr) LOG_WARN("Clan channel user %d out of range (%d users)", i, channel->GetUserListSize());
        return u;
    };
    // The reader passed in is called only when there are settings, so it can use its argument
    // without a check. One int is pushed either way, which keeps the script's stack in step.
    auto settingsInt = [&](auto read) {
        PushInt(needSettings() ? read(*settings) : 0);
        return DONE;
    };
    auto channelInt = [&](auto read) {
        PushInt(needChannel() ? read(*channel) : 0);
        return DONE;
    };
    // Makes the record in a slot the active one and pushes 1, or pushes 0 and leaves the earlier
    // choice as it was. A script therefore has to look at the answer before it reads, or it may
    // read the previous clan.
    auto choose = [&](bool isChannel, int32_t slot) {
        if (client == nullptr || slot >= AFFINITY_SLOTS || (slot < 0 && slot != OWN_SLOT)) {
            // The own slot passes the range test, so it gets here only when there is no client.
            // That is no range error, and it is left out of the log.
            if (slot != OWN_SLOT) LOG_WARN("Clan affinity slot %d out of range", slot);
            PushInt(0);
            return DONE;
        }
        SocialLists& lists = client->GetSocialLists();
        if (isChannel) {
            const std::shared_ptr<ClanChannel>& held = lists.HeldClanChannel(slot);
            // A slot in range may still hold no record. This answers 0 without a log line, unlike
            // a slot out of range.
            if (!held) {
                PushInt(0);
                return DONE;
            }
            // The runner takes a share in the record, so it stays alive for later reads even if
            // the social lists let go of theirs in the meantime.
            m_activeClanChannel = held;
            if (slot != OWN_SLOT) m_activeClanChannelSlot = slot;
        } else {
            const std::shared_ptr<ClanSettings>& held = lists.HeldClanSettings(slot);
            if (!held) {
                PushInt(0);
                return DONE;
            }
            m_activeClanSettings = held;
            m_activeClanSettingsSlot = slot;
        }
        PushInt(1);
        return DONE;
    };

    switch (number) {
        case 3800: return choose(false, OWN_SLOT);
        case 3801: {
            const int32_t slot = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // A script's -1 would otherwise pass for OWN_SLOT and choose the player's own clan.
            // Any negative number is turned into 4, which fails the range check in choose, is
            // logged and answers 0.
            return choose(false, slot < 0 ? AFFINITY_SLOTS : slot);
        }
        case 3802: PushString(needSettings() ? settings->m_clanName : std::string()); return DONE;
        case 3803: return settingsInt([](const ClanSettings& s) { return s.m_allowNonMembers ? 1 : 0; });
        case 3804: return settingsInt([](const ClanSettings& s) { return int32_t(s.m_rankTalk); });
        case 3805: return settingsInt([](const ClanSettings& s) { return int32_t(s.m_rankKick); });
        case 3806: return settingsInt([](const ClanSettings& s) { return int32_t(s.m_rankLootShare); });
        case 3807: return settingsInt([](const ClanSettings& s) { return int32_t(s.m_coinShare); });
        case 3809: return settingsInt([](const ClanSettings& s) { return s.m_memberCount; });
        case 3810:
        case 3811:
        case 3820:
        case 3822: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // One check serves all four member reads. When it fails, ok keeps every branch below
            // away from the lists, and the branch still pushes a value of the type its command
            // promises.
            const bool ok = member(i);
            // Passing the member check is not enough: the index is also held against the length of
            // the list being read. A list shorter than the member count gives 0 rather than a read
            // past its end.
            auto at = [&](const auto& values) {
                return ok && size_t(i) < values.size() ? int32_t(values[size_t(i)]) : 0;
            };
            // 3810 is the one string among the four. The empty vectors in the other branches only
            // give the expression a value when there are no settings; ok is false then, so at
            // returns 0 without looking at them. 3822 reduces any nonzero entry to 1.
            if (number == 3810)
                PushString(ok && size_t(i) < settings->m_memberDisplayNames.size()
                               ? settings->m_memberDisplayNames[size_t(i)]
                               : std::string());
            else if (number == 3811)
                PushInt(at(settings != nullptr ? settings->m_memberRanks : std::vector<int8_t>()));
            else if (number == 3820)
                PushInt(at(settings != nullptr ? settings->m_memberJoinDays : std::vector<int32_t>()));
            else
                PushInt(at(settings != nullptr ? settings->m_memberMuted : std::vector<int32_t>()) != 0 ? 1 : 0);
            return DONE;
        }
        case 3812: return settingsInt([](const ClanSettings& s) { return s.m_bannedCount; });
        case 3813: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The order of the tests matters: the record must exist before its slot test is
            // called, and the slot must pass before it is compared with the number of names, where
            // a negative index would turn into a huge unsigned one.
            const bool ok = needSettings() && settings->IsBannedSlot(i) && size_t(i) < settings->m_bannedDisplayNames.size();
            // needSettings has already logged a missing record, so the range warning is kept for
            // the case where the settings are there.
            if (settings != nullptr && !ok) LOG_WARN("Clan banned player %d out of range", i);
            PushString(ok ? settings->m_bannedDisplayNames[size_t(i)] : std::string());
            return DONE;
        }
        case 3814: {
            // The script pushes the member, then lo, then hi, so hi comes off first.
            const int32_t hi = PopInt();
            const int32_t lo = PopInt();
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The casts pass the two bounds on as unsigned numbers, so a script's -1 arrives as
            // 4294967295. A member that fails the check answers 0.
            PushInt(member(i) ? settings->GetMemberExtraInfoBySlot(i, uint32_t(lo), uint32_t(hi)) : 0);
            return DONE;
        }
        case 3815: return settingsInt([](const ClanSettings& s) { return s.m_currentOwnerSlot; });
        case 3816: return settingsInt([](const ClanSettings& s) { return s.m_replacementOwnerSlot; });
        case 3817: {
            const std::string name = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Without settings the answer is -1 rather than the usual 0, because 0 is a valid
            // member slot and would look like a match.
            PushInt(needSettings() ? settings->FindMember(name) : -1);
            return DONE;
        }
        case 3818: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            int32_t v = 0;
            if (needSettings()) {
                // The sorted index is built on the record itself on first use.
                const std::vector<int32_t> sorted = const_cast<ClanSettings*>(settings)->GetMemberSortedIndex();
                // Turns a position in sorted order into the entry stored there: with an index of
                // {2, 0, 1}, position 0 gives 2. Position 3 is past the end, is logged and leaves
                // v at 0.
                if (i >= 0 && size_t(i) < sorted.size())
                    v = sorted[size_t(i)];
                else
                    LOG_WARN("Clan member sort entry %d out of range", i);
            }
            PushInt(v);
            return DONE;
        }
        case 3819: {
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The value pushed last is the first argument here, so b comes before a. The command
            // goes straight to the social lists, needs no active settings and pushes no answer.
            if (client != nullptr) client->GetSocialLists().AffinedClanSettingsAddBannedFromChannel(b, a);
            return DONE;
        }
        case 3821: {
            const int32_t c = PopInt();
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The value pushed last, c, leads again, followed by the first one, a. The middle
            // value is a flag for which only 1 means true.
            if (client != nullptr) client->GetSocialLists().AffinedClanSettingsSetMutedFromChannel(c, a, b == 1);
            return DONE;
        }
        case 3850: return choose(true, OWN_SLOT);
        case 3851: {
            const int32_t slot = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            return choose(true, slot < 0 ? AFFINITY_SLOTS : slot);
        }
        case 3852: PushString(needChannel() ? channel->m_name : std::string()); return DONE;
        case 3853: return channelInt([](const ClanChannel& c) { return int32_t(c.m_rankKick); });
        case 3854: return channelInt([](const ClanChannel& c) { return int32_t(c.m_rankTalk); });
        case 3855: return channelInt([](const ClanChannel& c) { return c.GetUserListSize(); });
        case 3856:
        case 3857:
        case 3858: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // user has logged any failure, so the branches below need only test for null. 3856
            // then pushes an empty string and the two int reads push 0.
            const vd2lib::social::ClanChannelUser* u = user(i);
            if (number == 3856)
                PushString(u != nullptr ? u->m_displayName.GetDisplayName() : std::string());
            else
                PushInt(u == nullptr ? 0 : number == 3857 ? int32_t(u->m_rank) : u->m_world);
            return DONE;
        }
        case 3859: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The kick names the channel by its stored slot number and the user by index, not by
            // the active record. The index goes on as the script gave it, and no answer is pushed.
            if (client != nullptr) client->GetSocialLists().ClanChannelKickUser(m_activeClanChannelSlot, i);
            return DONE;
        }
        case 3860: {
            const std::string name = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // As with 3817, the answer without a record is -1, since 0 is the position of the
            // first user.
            PushInt(needChannel() ? channel->FindUserPos(name) : -1);
            return DONE;
        }
        case 3861: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            int32_t v = 0;
            if (needChannel()) {
                // The channel hands out its sorted index through a const call, so this needs no
                // cast as 3818 does. The bounds are tested on the returned list itself, whatever
                // the channel's user count says.
                const std::vector<int32_t> sorted = channel->GetUserSortedIndex();
                if (i >= 0 && size_t(i) < sorted.size())
                    v = sorted[size_t(i)];
                else
                    LOG_WARN("Clan channel sort entry %d out of range", i);
            }
            PushInt(v);
            return DONE;
        }
        case 3890:
            // Tells only whether the values are there. It asks the client's server values and does
            // not depend on the active settings or channel.
            PushInt(client != nullptr && client->GetServerValues().GetClanVarValues() ? 1 : 0);
            return DONE;
        default: return UNKNOWN;
    }
}

// Own offers are read from the market's slots and other players' offers from its active offers
// reply. The second exists only through the first, so a reply in hand proves that market and
// client are present too; 3916 and 3923 rely on this.
int32_t ScriptRunnerImpl::ExecuteCommand3900To3999(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    StockMarket* market = client != nullptr ? &client->GetStockMarket() : nullptr;
    // The sort commands reorder the reply in place and so need it writable, which is what the cast
    // provides. The other commands only read from it.
    ActiveOffersReply* offers =
        market != nullptr ? const_cast<ActiveOffersReply*>(market->GetActiveOffers()) : nullptr;

    // An own offer slot, or null (logged) outside 0 to 7.
    auto slot = [&](int32_t i) -> const vd2lib::StockPlayerOffer* {
        // Without a market the answer is null and nothing is logged, because the slot number is
        // not to blame.
        if (market == nullptr) return nullptr;
        if (i < 0 || i >= StockMarket::SLOTS) {
            LOG_WARN("Market offer slot %d out of range", i);
            return nullptr;
        }
        return &market->GetSlot(i);
    };
    auto active = [&](int32_t i) -> const ActiveOffersReply::ActiveOffer* {
        // The range check is left to the reply. No reply at all is treated like an index outside
        // it: logged, and answered with null.
        const ActiveOffersReply::ActiveOffer* offer = offers != nullptr ? offers->GetActiveOffer(i) : nullptr;
        if (offer == nullptr) LOG_WARN("Active offer %d out of range", i);
        return offer;
    };
    auto sortBy = [&](ActiveOffersReply::Comparator comparator) {
        // The flag is popped even when there is no reply to sort, so the stack stays right. Only 1
        // asks for ascending order, and no answer is pushed.
        const int32_t ascending = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        if (offers != nullptr) offers->SortList(comparator, ascending == 1);
        return DONE;
    };

    switch (number) {
        case 3903:
        case 3904:
        case 3905:
        case 3906:
        case 3907:
        case 3908:
        case 3910:
        case 3911:
        case 3912:
        case 3913: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // All ten commands take one slot number and push one int. A slot that cannot be read
            // leaves v at 0.
            const vd2lib::StockPlayerOffer* o = slot(i);
            int32_t v = 0;
            if (o != nullptr) {
                switch (number) {
                    case 3903: v = o->GetOfferType(); break;
                    case 3904: v = o->GetItem(); break;
                    case 3905: v = o->GetPrice(); break;
                    case 3906: v = o->GetAddedCount(); break;
                    case 3907: v = o->GetCompletedCount(); break;
                    case 3908: v = o->GetCompletedGold(); break;
                    // 3910 to 3913 each compare the status with one number: 0, 2, 5 and 1. The
                    // comparison becomes 1 or 0, and a status of 3, for example, answers 0 to all
                    // four.
                    case 3910: v = o->GetOfferStatus() == 0; break;
                    case 3911: v = o->GetOfferStatus() == 2; break;
                    case 3912: v = o->GetOfferStatus() == 5; break;
                    // Stands for 3913, the only number from the outer list without its own case
                    // here. A command added to that list needs a case above, or it would get this
                    // test.
                    default: v = o->GetOfferStatus() == 1; break;
                }
            }
            PushInt(v);
            return DONE;
        }
        case 3914: return sortBy(&ActiveOffersReply::compareByDisplayName);
        case 3915: return sortBy(&ActiveOffersReply::compareByPrice);
        case 3916: {
            // The own-world flag was pushed after the sort direction and comes off first, so this
            // case cannot go through sortBy, which pops the direction at once.
            const int32_t own = PopInt();
            const int32_t ascending = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The choice stays for the next sort by world.
            g_offerSortOwnFirst = own == 1;
            if (offers == nullptr) return DONE;
            // Read anew for each sort, so the comparator works with the world the settings hold
            // now. It must be set before SortList runs. The client is used without a check because
            // a reply exists only when there is a client.
            g_offerSortWorld = client->GetSettings().GetWorldId();
            offers->SortList(&StockMarketOfferComparator, ascending == 1);
            return DONE;
        }
        case 3917: return sortBy(&ActiveOffersReply::compareByOfferMade);
        case 3918: return sortBy(&ActiveOffersReply::compareByCount);
        case 3919: PushInt(offers != nullptr ? offers->GetActiveOfferCount() : 0); return DONE;
        case 3920:
        case 3924:
        case 3925:
        case 3926: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const ActiveOffersReply::ActiveOffer* o = active(i);
            int32_t v = 0;
            if (o != nullptr) {
                // These four tests exclude one another, so exactly one of them fills v. The node
                // id belongs to the active offer itself, while the other three values come from
                // the offer inside it.
                if (number == 3920) v = o->GetNodeId();
                if (number == 3924) v = o->GetOffer().GetAddedCount();
                if (number == 3925) v = o->GetOffer().GetPrice();
                if (number == 3926) v = o->GetOffer().GetItem();
            }
            PushInt(v);
            return DONE;
        }
        case 3921:
        case 3922:
        case 3923: {
            const int32_t i = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const ActiveOffersReply::ActiveOffer* o = active(i);
            if (o == nullptr) {
                // One empty string answers for all three commands, including the elapsed time of
                // 3923, so the script finds a string in either case.
                PushString(std::string());
                return DONE;
            }
            if (number == 3921) PushString(o->getDisplayName());
            if (number == 3922) PushString(o->getOldDisplayName());
            if (number == 3923) {
                // Adding the offset to the offer's time makes it comparable with this machine's
                // clock. With an offset of 2000, an offer made at 1000000 counts as 1002000; at a
                // clock of 1062000 that is 60000 ms, shown as "0:01:00".
                const int64_t made = market->GetServerTimeOffset() + o->GetOfferMade();
                PushString(ElapsedText(core::SafeTime::CurrentTimeMillis() - made));
            }
            return DONE;
        }
        case 3931:
        case 3939: {
            const int32_t obj = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj);
            // The two commands differ only in which flag of the object type they read. An object
            // number without a type answers 0, the same as a flag that is off.
            PushInt(type ? ((number == 3931 ? type->m_stockMarket : type->m_stockMarketHere) ? 1 : 0) : 0);
            return DONE;
        }
        case 3932: {
            const int32_t obj = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            int64_t price = -1;
            // The call reports through two channels: the returned status, and price, which it can
            // fill. Without a market the status is MISSING and price keeps its -1.
            const DataStatus& status =
                market != nullptr ? market->GetPriceCache().GetMarketPriceForObj(price, obj) : DataStatus::MISSING;
            // Two values go back, the status first and the price on top, so the script takes the
            // price off first. It needs the status to tell why a price is -1.
            PushInt(static_cast<int32_t>(status.id));
            // The price counts only under READY, so anything left in it under another status is
            // replaced by -1.
            PushInt(status.id == DataStatus::READY.id ? static_cast<int32_t>(price) : -1);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
