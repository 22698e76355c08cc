// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Named as field types of a study design; the power service's vocabulary has them, this
// application fills none.
class ConfidenceIntervalDescription;
class PowerCurveDescription;

// A type I error rate of a study design: its index and its value.
class TypeIError {
public:
    int32_t idx() const { return m_idx; }
    void setIdx(int32_t idx) { m_idx = idx; }
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alphaValue) { m_alphaValue = alphaValue; }

private:
    int32_t m_idx = 0;
    double m_alphaValue = 0.0;
};

// The model object that holds a study design document while it is built. It has one field for each
// top-level entry of a study design of the power service, and four of its own; only the request
// dictionary takes part in the document, which starts with no entries and holds exactly what the
// calculation puts into it.
class StudyDesign {
public:
    // init: an empty initial request dictionary, and the request dictionary a copy of it.
    StudyDesign();

    // Replaces the request dictionary by a fresh copy of the (empty) initial one.
    void createRequestDictionary();
    // The request dictionary, filled in place while the document is built.
    std::shared_ptr<QJsonObject> mutableDictionary() const { return m_mutableDictionary; }
    void setMutableDictionary(std::shared_ptr<QJsonObject> dictionary) {
        m_mutableDictionary = std::move(dictionary);
    }
    std::shared_ptr<const QJsonObject> initDictionary() const { return m_initDictionary; }
    void setInitDictionary(std::shared_ptr<const QJsonObject> dictionary) {
        m_initDictionary = std::move(dictionary);
    }

    QByteArray uuid() const { return m_uuid; }
    void setUuid(const QByteArray& uuid) { m_uuid = uuid; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool gaussianCovariate() const { return m_gaussianCovariate != 0; }
    bool isGaussianCovariate() const { return m_gaussianCovariate != 0; }
    void setGaussianCovariate(bool flag) { m_gaussianCovariate = flag ? 1 : 0; }
    // Non-owning: the pointed-to integers belong to whoever set them.
    const int* solutionTypeEnum() const { return m_solutionTypeEnum; }
    void setSolutionTypeEnum(const int* value) { m_solutionTypeEnum = value; }
    QString participantLabel() const { return m_participantLabel; }
    void setParticipantLabel(const QString& label) { m_participantLabel = label; }
    const int* viewTypeEnum() const { return m_viewTypeEnum; }
    void setViewTypeEnum(const int* value) { m_viewTypeEnum = value; }
    std::shared_ptr<ConfidenceIntervalDescription> confidenceIntervalDescriptions() const {
        return m_confidenceIntervalDescriptions;
    }
    void setConfidenceIntervalDescriptions(std::shared_ptr<ConfidenceIntervalDescription> d) {
        m_confidenceIntervalDescriptions = std::move(d);
    }
    std::shared_ptr<PowerCurveDescription> powerCurveDescriptions() const { return m_powerCurveDescriptions; }
    void setPowerCurveDescriptions(std::shared_ptr<PowerCurveDescription> d) {
        m_powerCurveDescriptions = std::move(d);
    }

    QJsonArray& alphaList() { return m_alphaList; }
    void setAlphaList(const QJsonArray& list) { m_alphaList = list; }
    QJsonArray& betaScaleList() { return m_betaScaleList; }
    void setBetaScaleList(const QJsonArray& list) { m_betaScaleList = list; }
    QJsonArray& sigmaScaleList() { return m_sigmaScaleList; }
    void setSigmaScaleList(const QJsonArray& list) { m_sigmaScaleList = list; }
    QJsonArray& relativeGroupSizeList() { return m_relativeGroupSizeList; }
    void setRelativeGroupSizeList(const QJsonArray& list) { m_relativeGroupSizeList = list; }
    QJsonArray& sampleSizeList() { return m_sampleSizeList; }
    void setSampleSizeList(const QJsonArray& list) { m_sampleSizeList = list; }
    QJsonArray& statisticalTestList() { return m_statisticalTestList; }
    void setStatisticalTestList(const QJsonArray& list) { m_statisticalTestList = list; }
    QJsonArray& powerMethodList() { return m_powerMethodList; }
    void setPowerMethodList(const QJsonArray& list) { m_powerMethodList = list; }
    QJsonArray& quantileList() { return m_quantileList; }
    void setQuantileList(const QJsonArray& list) { m_quantileList = list; }
    QJsonArray& nominalPowerList() { return m_nominalPowerList; }
    void setNominalPowerList(const QJsonArray& list) { m_nominalPowerList = list; }
    QJsonArray& responseList() { return m_responseList; }
    void setResponseList(const QJsonArray& list) { m_responseList = list; }
    QJsonArray& betweenParticipantFactorList() { return m_betweenParticipantFactorList; }
    void setBetweenParticipantFactorList(const QJsonArray& list) { m_betweenParticipantFactorList = list; }
    QJsonArray& repeatedMeasuresTree() { return m_repeatedMeasuresTree; }
    void setRepeatedMeasuresTree(const QJsonArray& list) { m_repeatedMeasuresTree = list; }
    QJsonArray& clusteringTree() { return m_clusteringTree; }
    void setClusteringTree(const QJsonArray& list) { m_clusteringTree = list; }
    QJsonArray& hypothesis() { return m_hypothesis; }
    void setHypothesis(const QJsonArray& list) { m_hypothesis = list; }
    QJsonArray& covariance() { return m_covariance; }
    void setCovariance(const QJsonArray& list) { m_covariance = list; }
    QJsonArray& matrixSet() { return m_matrixSet; }
    void setMatrixSet(const QJsonArray& list) { m_matrixSet = list; }

    QStringList& objectsArray() { return m_objectsArray; }
    void setObjectsArray(const QStringList& list) { m_objectsArray = list; }
    QStringList& keysArray() { return m_keysArray; }
    void setKeysArray(const QStringList& list) { m_keysArray = list; }

private:
    // The fields in declared order.
    QByteArray m_uuid;
    QString m_name;
    char m_gaussianCovariate = 0;
    const int* m_solutionTypeEnum = nullptr;
    QString m_participantLabel;
    const int* m_viewTypeEnum = nullptr;
    std::shared_ptr<ConfidenceIntervalDescription> m_confidenceIntervalDescriptions;
    std::shared_ptr<PowerCurveDescription> m_powerCurveDescriptions;
    QJsonArray m_alphaList, m_betaScaleList, m_sigmaScaleList, m_relativeGroupSizeList, m_sampleSizeList,
        m_statisticalTestList, m_powerMethodList, m_quantileList, m_nominalPowerList, m_responseList,
        m_betweenParticipantFactorList, m_repeatedMeasuresTree, m_clusteringTree, m_hypothesis, m_covariance,
        m_matrixSet;
    // Held without accessor.
    std::shared_ptr<TypeIError> typeIError;
    QStringList m_objectsArray;
    QStringList m_keysArray;
    std::shared_ptr<const QJsonObject> m_initDictionary;
    std::shared_ptr<QJsonObject> m_mutableDictionary;
};
