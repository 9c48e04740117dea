// Builds a linked list of records for a caller: whole, or not at all.
#pragma once

namespace velmora::maestral {

// Records are appended in order; a list that is never released is freed with what it holds.
template <typename Record, void (*Free)(Record*)>
class ListBuilder {
public:
    ListBuilder() = default;
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;
    ~ListBuilder() { Free(head_); }

    void append(Record* record)
    {
        *tail_ = record;
        tail_ = &record->next;
        ++count_;
    }
    int count() const { return count_; }
    Record* release()
    {
        Record* head = head_;
        head_ = nullptr;
        tail_ = &head_;
        return head;
    }

private:
    Record* head_ = nullptr;
    Record** tail_ = &head_;
    int count_ = 0;
};

} // namespace velmora::maestral
