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

// ---- The entries' own order and their names ----

template <class T>
class PlayerDataLegacyComparator final : public PlayerDataComparator<T> {
public:
    explicit PlayerDataLegacyComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        return m_ascending ? lhs.CompareTo(rhs) : rhs.CompareTo(lhs);
    }

private:
    bool m_ascending;
};

template <class T>
class PlayerDataNameComparator final : public PlayerDataComparator<T> {
public:
    explicit PlayerDataNameComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        return m_ascending ? lhs.GetDisplayName().CompareTo(rhs.GetDisplayName())
                           : rhs.GetDisplayName().CompareTo(lhs.GetDisplayName());
    }

private:
    bool m_ascending;
};

// ---- Online players: world, last world change and rank ----

namespace comparator_detail {

inline bool Online(int32_t world) { return world != 0; }
inline int32_t Ordered(bool ascending, int32_t lhs, int32_t rhs) {
    return ascending ? static_cast<int32_t>(uint32_t(lhs) - uint32_t(rhs))
                     : static_cast<int32_t>(uint32_t(rhs) - uint32_t(lhs));
}
// -1 when only lhs has the property, +1 when only rhs has it, else 0.
inline int32_t Preferred(bool ascending, bool lhs, bool rhs) {
    if (lhs == rhs) return 0;
    return (lhs == ascending) ? -1 : 1;
}

}  // namespace comparator_detail

template <class T>
class OnlinePlayerDataLastWorldChangeComparator final : public PlayerDataComparator<T> {
public:
    explicit OnlinePlayerDataLastWorldChangeComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        return comparator_detail::Ordered(m_ascending, lhs.m_orderNumber, rhs.m_orderNumber);
    }

private:
    bool m_ascending;
};

template <class T>
class OnlinePlayerDataWorldComparator final : public ChainablePlayerDataComparator<T> {
public:
    explicit OnlinePlayerDataWorldComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        if (lhs.m_world == rhs.m_world) return this->GetChainedCompare(lhs, rhs);
        return comparator_detail::Ordered(m_ascending, lhs.m_world, rhs.m_world);
    }

private:
    bool m_ascending;
};

template <class T>
class OnlinePlayerDataRankComparator final : public ChainablePlayerDataComparator<T> {
public:
    explicit OnlinePlayerDataRankComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        if (lhs.m_rank == rhs.m_rank) return this->GetChainedCompare(lhs, rhs);
        return comparator_detail::Ordered(m_ascending, lhs.m_rank, rhs.m_rank);
    }

private:
    bool m_ascending;
};

template <class T>
class OnlinePlayerDataOnlineComparator final : public ChainablePlayerDataComparator<T> {
public:
    explicit OnlinePlayerDataOnlineComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        using comparator_detail::Online;
        const int32_t r = comparator_detail::Preferred(m_ascending, Online(lhs.m_world), Online(rhs.m_world));
        return r != 0 ? r : this->GetChainedCompare(lhs, rhs);
    }

private:
    bool m_ascending;
};

template <class T>
class OnlinePlayerDataOnlineNameComparator final : public ChainablePlayerDataComparator<T> {
public:
    explicit OnlinePlayerDataOnlineNameComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        using comparator_detail::Online;
        if (!Online(lhs.m_world) || !Online(rhs.m_world)) return this->GetChainedCompare(lhs, rhs);
        return m_ascending ? lhs.GetDisplayName().CompareTo(rhs.GetDisplayName())
                           : rhs.GetDisplayName().CompareTo(lhs.GetDisplayName());
    }

private:
    bool m_ascending;
};

template <class T>
class OnlinePlayerDataOnlineLastWorldChangeComparator final : public ChainablePlayerDataComparator<T> {
public:
    explicit OnlinePlayerDataOnlineLastWorldChangeComparator(bool ascending) : m_ascending(ascending) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        using comparator_detail::Online;
        if (!Online(lhs.m_world) || !Online(rhs.m_world)) return this->GetChainedCompare(lhs, rhs);
        return comparator_detail::Ordered(m_ascending, lhs.m_orderNumber, rhs.m_orderNumber);
    }

private:
    bool m_ascending;
};

// The client's current world, asked at each comparison.
using CurrentWorld = std::function<int32_t()>;

template <class T>
class OnlinePlayerDataSameWorldComparator final : public ChainablePlayerDataComparator<T> {
public:
    OnlinePlayerDataSameWorldComparator(bool ascending, CurrentWorld world)
        : m_ascending(ascending), m_world(std::move(world)) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        const int32_t mine = m_world ? m_world() : 0;
        const int32_t r = comparator_detail::Preferred(m_ascending, lhs.m_world == mine, rhs.m_world == mine);
        return r != 0 ? r : this->GetChainedCompare(lhs, rhs);
    }

private:
    bool m_ascending;
    CurrentWorld m_world;
};

template <class T>
class OnlinePlayerDataSameWorldNameComparator final : public ChainablePlayerDataComparator<T> {
public:
    OnlinePlayerDataSameWorldNameComparator(bool ascending, CurrentWorld world)
        : m_ascending(ascending), m_world(std::move(world)) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        const int32_t mine = m_world ? m_world() : 0;
        if (lhs.m_world != mine || rhs.m_world != mine) return this->GetChainedCompare(lhs, rhs);
        return m_ascending ? lhs.GetDisplayName().CompareTo(rhs.GetDisplayName())
                           : rhs.GetDisplayName().CompareTo(lhs.GetDisplayName());
    }

private:
    bool m_ascending;
    CurrentWorld m_world;
};

template <class T>
class OnlinePlayerDataSameWorldLastWorldChangeComparator final : public ChainablePlayerDataComparator<T> {
public:
    OnlinePlayerDataSameWorldLastWorldChangeComparator(bool ascending, CurrentWorld world)
        : m_ascending(ascending), m_world(std::move(world)) {}
    int32_t Compare(const T& lhs, const T& rhs) const override {
        const int32_t mine = m_world ? m_world() : 0;
        if (lhs.m_world != mine || rhs.m_world != mine) return this->GetChainedCompare(lhs, rhs);
        return comparator_detail::Ordered(m_ascending, lhs.m_orderNumber, rhs.m_orderNumber);
    }

private:
    bool m_ascending;
    CurrentWorld m_world;
};

}  // namespace tvk::quellmark::social
