// TList: a doubly linked list of shared record references in insertion order. A walk goes from
// the oldest record to the newest and survives removal of any record during it: a removed node
// keeps its link forward, so the walk goes on with the record that followed it. A record stays
// alive while the walk visits it, even when removed from the list meanwhile.
#pragma once

#include <memory>

template <class T>
class TList {
 public:
  TList() : head_(std::make_shared<Node>()) {}
  ~TList() { Clear(); }
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  void Append(std::shared_ptr<T> value) {
    auto node = std::make_shared<Node>();
    node->value = std::move(value);
    node->linked = true;
    node->prev = tail_;
    (tail_ ? tail_->next : head_->next) = node;
    tail_ = node.get();
    ++count_;
  }

  // Removes the record; a record that is not in the list is left alone.
  void Remove(const T* value) {
    for (Node* node = head_->next.get(); node; node = node->next.get()) {
      if (node->value.get() == value) {
        Unlink(node);
        return;
      }
    }
  }

  bool Contains(const T* value) const {
    for (Node* node = head_->next.get(); node; node = node->next.get())
      if (node->value.get() == value) return true;
    return false;
  }

  void Clear() {
    while (head_->next) Unlink(head_->next.get());
  }

  int Count() const { return count_; }

  // Visits every record from oldest to newest; the visitor may remove any record.
  template <class Visit>
  void ForEach(Visit visit) {
    std::shared_ptr<Node> node = head_->next;
    while (node) {
      if (node->linked) {
        std::shared_ptr<T> value = node->value;
        visit(value);
      }
      node = node->next;
    }
  }

 private:
  struct Node {
    std::shared_ptr<T> value;
    std::shared_ptr<Node> next;
    Node* prev = nullptr;
    bool linked = false;
  };

  void Unlink(Node* node) {
    std::shared_ptr<Node> self = node->prev ? node->prev->next : head_->next;
    (node->prev ? node->prev->next : head_->next) = node->next;
    if (node->next)
      node->next->prev = node->prev;
    else
      tail_ = node->prev;
    node->linked = false;
    node->prev = nullptr;
    --count_;
    // node->next stays, so a walk standing on this node can go on.
  }

  std::shared_ptr<Node> head_;  // sentinel; head_->next is the oldest record
  Node* tail_ = nullptr;
  int count_ = 0;
};
