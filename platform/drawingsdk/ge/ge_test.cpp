#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawingsdk/ge/ge_curves.h"
#include "platform/drawingsdk/ge/ge_fit_curve.h"

TEST(GeMatrix, ComposesInvertsAndMapsOcs) {
    OdGeMatrix3d m = OdGeMatrix3d::translation({10, 0, 0}) * OdGeMatrix3d::rotation(OdaPI2, OdGeVector3d::kZAxis);
    OdGePoint3d p = m * OdGePoint3d(1, 0, 0);
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    EXPECT_TRUE((m.inverse() * m).isEqualTo(OdGeMatrix3d::kIdentity));
    // An extrusion of -Z mirrors X (the object coordinate system of mirrored 2D entities).
    OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld({0, 0, -1});
    OdGePoint3d q = ocs * OdGePoint3d(1, 2, 0);
    EXPECT_NEAR(q.x, -1, 1e-12);
    EXPECT_NEAR(q.y, 2, 1e-12);
}

TEST(GeCurves, ArcExtentsCoverOnlyTheSweep) {
    OdGeCircArc3d quarter = OdGeCircArc3d::fromOcs({0, 0, 0}, OdGeVector3d::kZAxis, 2, 0, OdaPI2);
    OdGeExtents3d e = quarter.extents();
    EXPECT_NEAR(e.minPoint().x, 0, 1e-12);
    EXPECT_NEAR(e.maxPoint().x, 2, 1e-12);
    EXPECT_NEAR(e.maxPoint().y, 2, 1e-12);
    // Crossing zero: from 270° to 90° passes through 0°.
    OdGeCircArc3d right = OdGeCircArc3d::fromOcs({0, 0, 0}, OdGeVector3d::kZAxis, 1, 1.5 * OdaPI, OdaPI2);
    EXPECT_NEAR(right.sweep(), OdaPI, 1e-12);
    EXPECT_NEAR(right.extents().maxPoint().x, 1, 1e-12);
    EXPECT_NEAR(right.extents().minPoint().x, 0, 1e-9);
}

TEST(GeCurves, TessellationFollowsTheChordTolerance) {
    OdGeCircArc3d circle = OdGeCircArc3d::fromOcs({0, 0, 0}, OdGeVector3d::kZAxis, 100);
    std::vector<OdGePoint3d> coarse, fine;
    circle.appendSamplePoints(1.0, coarse);
    circle.appendSamplePoints(0.01, fine);
    EXPECT_LT(coarse.size(), fine.size());
    for (size_t i = 1; i < coarse.size(); ++i) {
        OdGePoint3d mid((coarse[i - 1].x + coarse[i].x) / 2, (coarse[i - 1].y + coarse[i].y) / 2, 0);
        EXPECT_LE(100 - mid.distanceTo({0, 0, 0}), 1.0 + 1e-9);
    }
    EXPECT_EQ(odgeArcSegments(0, 1, 0.1), 1);
    EXPECT_LE(odgeArcSegments(1e300, Oda2PI, 1e-300), 4096);
}

TEST(GeCurves, BulgeDescribesSemicircleAndDirection) {
    OdGeBulgeArc arc;
    ASSERT_TRUE(odgeBulgeToArc({0, 0}, {2, 0}, 1.0, arc));  // half circle, counter-clockwise
    EXPECT_NEAR(arc.center.x, 1, 1e-12);
    EXPECT_NEAR(arc.center.y, 0, 1e-12);
    EXPECT_NEAR(arc.radius, 1, 1e-12);
    std::vector<OdGePoint2d> pts;
    odgeAppendBulgeSegment({0, 0}, {2, 0}, 1.0, 0.01, pts);
    EXPECT_LT(pts[pts.size() / 2].y, -0.9);  // counter-clockwise from (0,0) to (2,0) passes below
    std::vector<OdGePoint2d> cw;
    odgeAppendBulgeSegment({0, 0}, {2, 0}, -1.0, 0.01, cw);
    EXPECT_GT(cw[cw.size() / 2].y, 0.9);
    EXPECT_FALSE(odgeBulgeToArc({0, 0}, {2, 0}, 0, arc));
    OdGeBulgeArc big;
    ASSERT_TRUE(odgeBulgeToArc({0, 0}, {2, 0}, 2.0, big));  // more than a half circle: centre below
    EXPECT_LT(big.center.y, 0);
}

TEST(GeCurves, NurbsEvaluatesBezierAndRationalCircle) {
    OdGeNurbCurve3d bezier(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    OdGePoint3d mid = bezier.evalPoint(0.5);
    EXPECT_NEAR(mid.x, 1, 1e-12);
    EXPECT_NEAR(mid.y, 1, 1e-12);
    double w = std::sqrt(0.5);
    OdGeNurbCurve3d quarter(2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, w, 1});
    for (double t : {0.1, 0.5, 0.9}) EXPECT_NEAR(quarter.evalPoint(t).distanceTo({0, 0, 0}), 1, 1e-12);
    EXPECT_THROW(OdGeNurbCurve3d(3, {0, 1}, {{0, 0, 0}, {1, 1, 0}}), OdError);
    std::vector<OdGePoint3d> pts;
    quarter.appendSamplePoints(1e-4, pts);
    EXPECT_NEAR(pts.back().y, 1, 1e-12);
}

// A spline a CAD program drew through five fit points, saved with both its fit points and the
// control points it built from them.
TEST(GeFitCurve, RebuildsTheCurveACadProgramSavedFromItsFitPoints) {
    const std::vector<OdGePoint3d> fit = {{25.62621049725817, 12.37189999821604, 0},
                                          {25.62621049725817, 15.76702556299918, 0},
                                          {28.75808309486052, 13.34446201823445, 0},
                                          {29.62509858381896, 16.52739227801822, 0},
                                          {31.65932345994084, 14.49316740189634, 0}};
    const OdGeNurbCurve3d saved(3,
                                {0, 0, 0, 0, 3.395125564783143, 7.354600289545956, 10.65350327337877, 13.53033168210706,
                                 13.53033168210706, 13.53033168210706, 13.53033168210706},
                                {{25.62621049725817, 12.37189999821604, 0},
                                 {25.34885040204111, 14.12682716616591, 0},
                                 {24.74802648620394, 17.92839138264598, 0},
                                 {29.5336468321851, 10.72643392370707, 0},
                                 {29.05477696649714, 18.25518476135446, 0},
                                 {30.83162019051585, 15.68870531066294, 0},
                                 {31.65932345994084, 14.49316740189634, 0}});
    const OdGeNurbCurve3d built = odgeFitPointCurve(fit, {}, {}, false);
    ASSERT_EQ(built.numControlPoints(), 7);
    EXPECT_NEAR(built.endParam(), saved.endParam(), 1e-9);
    for (int i = 0; i <= 100; ++i) {
        const double u = saved.endParam() * i / 100;
        EXPECT_LT(built.evalPoint(u).distanceTo(saved.evalPoint(u)), 1e-9) << "at " << u;
    }
}

TEST(GeFitCurve, HonoursTangentsClosesAndRefusesTooFewPoints) {
    const std::vector<OdGePoint3d> fit = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 2}};
    const OdGeNurbCurve3d tangent = odgeFitPointCurve(fit, {0, 1, 0}, {1, 0, 0}, false);
    double t = 0;
    std::vector<double> at = {0};
    for (std::size_t k = 1; k < fit.size(); ++k) at.push_back(t += fit[k].distanceTo(fit[k - 1]));
    for (std::size_t k = 0; k < fit.size(); ++k) EXPECT_LT(tangent.evalPoint(at[k]).distanceTo(fit[k]), 1e-9) << k;
    // Leaving the start, the curve heads along the start tangent.
    const OdGeVector3d lead = tangent.evalPoint(1e-6) - fit[0];
    EXPECT_NEAR(lead.normal().y, 1, 1e-6);
    const OdGeVector3d trail = fit[3] - tangent.evalPoint(at[3] - 1e-6);
    EXPECT_NEAR(trail.normal().x, 1, 1e-6);

    const std::vector<OdGePoint3d> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const OdGeNurbCurve3d loop = odgeFitPointCurve(square, {}, {}, true);
    const double end = loop.endParam();
    EXPECT_LT(loop.evalPoint(end).distanceTo(square[0]), 1e-9);
    const OdGeVector3d out = loop.evalPoint(1e-6) - loop.evalPoint(0),
                       in = loop.evalPoint(end) - loop.evalPoint(end - 1e-6);
    EXPECT_LT((out.normal() - in.normal()).length(), 1e-4);  // no corner where it closes

    EXPECT_EQ(odgeFitPointCurve({{1, 1, 0}, {1, 1, 0}}, {}, {}, false).numControlPoints(), 0);
    const OdGeNurbCurve3d line = odgeFitPointCurve({{0, 0, 0}, {4, 0, 0}}, {}, {}, false);
    EXPECT_NEAR(line.evalPoint(1).y, 0, 1e-12);
    EXPECT_NEAR(line.evalPoint(1).x, 1, 1e-12);
}
