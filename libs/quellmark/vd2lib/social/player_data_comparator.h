#pragma once
// Sort orders of the social lists, built by interface scripts from small
// comparators of one key each. A chainable comparator hands the entries it
// cannot tell apart to the next one in its chain; a comparator that is not
// chainable ends the chain, and a comparator added behind it is dropped.
// With ascending cleared each comparator reverses its own key only; the
// chained comparison always sees the entries in the order given.
//
// "Online" is any world but 0. The same-world comparators ask the owner for
// the client's current world each time, so a sort after a world change sees
// the new one.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace tvk::quellmark::social {

template <class T>
class PlayerDataComparator {
public:
    virtual ~PlayerDataComparator() = default;
    // Negative when lhs goes first, positive when rhs does, 0 undecided.
    virtual int32_t Compare(const T& lhs, const T& rhs) const = 0;
    // The base ends every chain: the offered comparator is dropped.
    virtual void AddChainedComparator(std::unique_ptr<PlayerDataComparator<T>>) {}
};

template <class T>
class ChainablePlayerDataComparator : public PlayerDataComparator<T> {
public:
    void AddChainedComparator(std::unique_ptr<PlayerDataComparator<T>> next) override {
        if (!m_next)
            m_next = std::move(next);
        else
            m_next->AddChainedComparator(std::move(next));
    }

protected:
    int32_t GetChainedCompare(const T& lhs, const T& rhs) const { return m_next ? m_next->Compare(lhs, rhs) : 0; }

private:
    std::unique_ptr<PlayerDataComparator<T>> m_next;
};

namespace comparator_detail {

inline int32_t Ordered(bool ascending, int32_t lhs, int32_t rhs) {
    return ascending ? static_cast<int32_t>(uint32_t(lhs) - uint32_t(rhs))
                     : static_cast<int32_t>(uint32_t(rhs) - uint32_t(lhs));
}

// The keys, each reversed by ascending cleared.
struct LegacyKey {
    template <class T>
    static int32_t Compare(bool ascending, const T& lhs, const T& rhs) {
        return ascending ? lhs.CompareTo(rhs) : rhs.CompareTo(lhs);
    }
};
struct NameKey {
    template <class T>
    static int32_t Compare(bool ascending, const T& lhs, const T& rhs) {
        return ascending ? lhs.GetDisplayName().CompareTo(rhs.GetDisplayName())
                         : rhs.GetDisplayName().CompareTo(lhs.GetDisplayName());
    }
};
struct LastWorldChangeKey {
    template <class T>
    static int32_t Compare(bool ascending, const T& lhs, const T& rhs) {
        return Ordered(ascending, lhs.m_orderNumber, rhs.m_orderNumber);
    }
};
struct WorldKey {
    template <class T>
    static int32_t Compare(bool ascending, const T& lhs, const T& rhs) {
        return Ordered(ascending, lhs.m_world, rhs.m_world);
    }
};
struct RankKey {
    template <class T>
    static int32_t Compare(bool ascending, const T& lhs, const T& rhs) {
        return Ordered(ascending, lhs.m_rank, rhs.m_rank);
    }
};

// Which worlds an entry must be on for a scoped comparator to judge it.
using WorldScope = std::function<bool(int32_t world)>;
inline WorldScope OnlineScope() {
    return [](int32_t world) { return world != 0; };
}

}  // namespace comparator_detail

// One key, ending the chain.
template <class T, class Key>
class KeyComparator : public PlayerDataComparator<T> {
public:
    explicit KeyComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override { return Key::Compare(m_ascending, lhs, rhs); }

private:
    bool m_ascending;
};

// One key; entries alike in it go down the chain.
template <class T, class Key>
class TieChainedComparator : public ChainablePlayerDataComparator<T> {
public:
    explicit TieChainedComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        const int32_t r = Key::Compare(m_ascending, lhs, rhs);
        return r != 0 ? r : this->GetChainedCompare(lhs, rhs);
    }

private:
    bool m_ascending;
};

// One key for two entries both in the scope; any other pair goes down the
// chain.
template <class T, class Key>
class ScopedKeyComparator : public ChainablePlayerDataComparator<T> {
public:
    ScopedKeyComparator(bool ascending, comparator_detail::WorldScope scope)
        : m_ascending(ascending), m_scope(std::move(scope)) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        if (!m_scope(lhs.m_world) || !m_scope(rhs.m_world)) return this->GetChainedCompare(lhs, rhs);
        return Key::Compare(m_ascending, lhs, rhs);
    }

private:
    bool m_ascending;
    comparator_detail::WorldScope m_scope;
};

// Entries in the scope first (last with ascending cleared); pairs both in or
// both out go down the chain.
template <class T>
class ScopeFirstComparator : public ChainablePlayerDataComparator<T> {
public:
    ScopeFirstComparator(bool ascending, comparator_detail::WorldScope scope)
        : m_ascending(ascending), m_scope(std::move(scope)) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        const bool l = m_scope(lhs.m_world);
        if (l == m_scope(rhs.m_world)) return this->GetChainedCompare(lhs, rhs);
        return l == m_ascending ? -1 : 1;
    }

private:
    bool m_ascending;
    comparator_detail::WorldScope m_scope;
};

// The client's current world, asked at each comparison.
using CurrentWorld = std::function<int32_t()>;

namespace comparator_detail {
inline WorldScope SameWorldScope(CurrentWorld current) {
    return [current = std::move(current)](int32_t world) { return world == (current ? current() : 0); };
}
}  // namespace comparator_detail

// ---- The comparators scripts choose from ----

template <class T>
using PlayerDataLegacyComparator = KeyComparator<T, comparator_detail::LegacyKey>;
template <class T>
using PlayerDataNameComparator = KeyComparator<T, comparator_detail::NameKey>;
template <class T>
using OnlinePlayerDataLastWorldChangeComparator = KeyComparator<T, comparator_detail::LastWorldChangeKey>;
template <class T>
using OnlinePlayerDataWorldComparator = TieChainedComparator<T, comparator_detail::WorldKey>;
template <class T>
using OnlinePlayerDataRankComparator = TieChainedComparator<T, comparator_detail::RankKey>;

template <class T>
struct OnlinePlayerDataOnlineComparator final : ScopeFirstComparator<T> {
    explicit OnlinePlayerDataOnlineComparator(bool ascending)
        : ScopeFirstComparator<T>(ascending, comparator_detail::OnlineScope()) {}
};
template <class T>
struct OnlinePlayerDataOnlineNameComparator final : ScopedKeyComparator<T, comparator_detail::NameKey> {
    explicit OnlinePlayerDataOnlineNameComparator(bool ascending)
        : ScopedKeyComparator<T, comparator_detail::NameKey>(ascending, comparator_detail::OnlineScope()) {}
};
template <class T>
struct OnlinePlayerDataOnlineLastWorldChangeComparator final
    : ScopedKeyComparator<T, comparator_detail::LastWorldChangeKey> {
    explicit OnlinePlayerDataOnlineLastWorldChangeComparator(bool ascending)
        : ScopedKeyComparator<T, comparator_detail::LastWorldChangeKey>(ascending, comparator_detail::OnlineScope()) {}
};
template <class T>
struct OnlinePlayerDataSameWorldComparator final : ScopeFirstComparator<T> {
    OnlinePlayerDataSameWorldComparator(bool ascending, CurrentWorld world)
        : ScopeFirstComparator<T>(ascending, comparator_detail::SameWorldScope(std::move(world))) {}
};
template <class T>
struct OnlinePlayerDataSameWorldNameComparator final : ScopedKeyComparator<T, comparator_detail::NameKey> {
    OnlinePlayerDataSameWorldNameComparator(bool ascending, CurrentWorld world)
        : ScopedKeyComparator<T, comparator_detail::NameKey>(ascending,
                                                            comparator_detail::SameWorldScope(std::move(world))) {}
};
template <class T>
struct OnlinePlayerDataSameWorldLastWorldChangeComparator final
    : ScopedKeyComparator<T, comparator_detail::LastWorldChangeKey> {
    OnlinePlayerDataSameWorldLastWorldChangeComparator(bool ascending, CurrentWorld world)
        : ScopedKeyComparator<T, comparator_detail::LastWorldChangeKey>(
              ascending, comparator_detail::SameWorldScope(std::move(world))) {}
};

}  // namespace tvk::quellmark::social
